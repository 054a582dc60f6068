/*
 * Renders one trace event as a single text line, decoding request and answer frames through the
 * frame decoder and using the stored detail for outcomes.
 */
#include "comm/TraceEvent.h"

#include "comm/AdpFrameDecoder.h"

#include <QDateTime>

QString TraceEvent::Meaning() const {
    switch (kind) {
    case Kind::Request:
        return AdpFrameDecoder::DescribeRequestFrame(bytes);
    case Kind::Answer:
        return AdpFrameDecoder::DescribeAnswerFrame(bytes);
    case Kind::Outcome:
        break;
    }
    return detail;
}

QString TraceEvent::Text() const {
    QString line = QDateTime::fromMSecsSinceEpoch(wallMs).toString(QStringLiteral("hh:mm:ss.zzz"));
    line += QStringLiteral(" +%1 ").arg(sinceMs);
    // The enum's underlying char is the marker itself: '>', '<' or '!'.
    line += QLatin1Char(static_cast<char>(kind));
    if (!bytes.isEmpty()) {
        line += u' ' + AdpFrameDecoder::Hex(bytes);
    }
    line += QStringLiteral(" | ") + Meaning();
    return line;
}
