/*
 * Turns adapter frames and payloads into one-line texts for the trace and checks whether an answer
 * payload fits its request. Payload checks a whole frame (start byte, length byte against the
 * size, end byte, CRC) and strips the envelope. The two Describe…Frame methods chain Payload into
 * the payload describers, or return the reason when the bytes are not a frame. The describers try
 * the known shapes in turn and fall back to "Unknown" with the hex bytes. AnswerFault repeats the
 * link's checks in the same order and reports the first mismatch.
 */
#include "comm/AdpFrameDecoder.h"

#include "comm/AdpProtocol.h"
#include "comm/CModbusCRC.h"

namespace {

// Reads the byte as 0..255, so bytes above 0x7F do not turn negative in comparisons and
// arithmetic.
inline int Byte(const QByteArray& data, qsizetype index) {
    return static_cast<unsigned char>(data.at(index));
}

// Two upper-case digits with a leading zero, e.g. 10 gives "0A".
QString HexByte(int value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// Four upper-case digits with leading zeros, e.g. 4660 gives "1234".
QString Word(int value) {
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

// At least address, function, register and count, and no final CR, which keeps item and text
// requests out even when their second byte happens to equal a function code.
bool IsRegisterRequest(const QByteArray& payload) {
    return payload.size() >= 4 && !payload.endsWith(Adp::Cr) &&
           (Byte(payload, 1) == Adp::ReadFunction || Byte(payload, 1) == Adp::WriteFunction);
}

// Item texts travel as 8-bit characters; control characters are shown as \xNN so that a line of
// the trace stays one line.
QString ItemText(const QByteArray& bytes) {
    QString text;
    for (const char c : bytes) {
        const auto value = static_cast<unsigned char>(c);
        // Control bytes and DEL become e.g. "\x0D"; bytes from 0x80 up are taken as Latin-1
        // characters.
        if (value < 0x20 || value == 0x7F) {
            text += QStringLiteral("\\x") + HexByte(value);
        } else {
            text += QChar::fromLatin1(c);
        }
    }
    return text;
}

// "A R N" of a register frame: address, register and count.
QString RegisterHead(const char* operation, const QByteArray& payload, qsizetype registerAt) {
    // Requests pass 2 for registerAt (after address and function), answers pass 3 (after address,
    // status and echo); request bytes 05 03 02 04 give "ReadMultiple 5 2 4".
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QLatin1String(operation))
        .arg(Byte(payload, 0))
        .arg(Byte(payload, registerAt))
        .arg(Byte(payload, registerAt + 1));
}

} // namespace

QString AdpFrameDecoder::Hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QByteArray AdpFrameDecoder::Payload(const QByteArray& frame, QString* fault) {
    QString reason;
    if (frame.isEmpty() || frame.at(0) != Adp::Stx) {
        reason = QStringLiteral("wrong start byte");
    } else if (frame.size() < Adp::FrameOverhead || frame.size() != Byte(frame, 1) + Adp::FrameOverhead) {
        reason = QStringLiteral("wrong length");
    } else if (frame.at(frame.size() - 3) != Adp::Etx) {
        reason = QStringLiteral("wrong end byte");
    } else if (CModbusCRC::Compute(frame) != 0) {
        reason = QStringLiteral("CRC error");
    }
    if (fault) {
        *fault = reason;
    }
    // Skips STX and the length byte; any fault gives an empty array.
    return reason.isEmpty() ? frame.mid(2, Byte(frame, 1)) : QByteArray();
}

QString AdpFrameDecoder::DescribeRequestFrame(const QByteArray& frame) {
    QString fault;
    const QByteArray payload = Payload(frame, &fault);
    return fault.isEmpty() ? DescribeRequest(payload) : fault;
}

QString AdpFrameDecoder::DescribeAnswerFrame(const QByteArray& frame) {
    QString fault;
    const QByteArray payload = Payload(frame, &fault);
    return fault.isEmpty() ? DescribeAnswer(payload) : fault;
}

QString AdpFrameDecoder::DescribeRequest(const QByteArray& payload) {
    if (payload.size() >= 2) {
        const int address = Byte(payload, 0);
        const int function = Byte(payload, 1);
        // A read request is exactly address, function, register and count.
        if (function == Adp::ReadFunction && payload.size() == 4) {
            return RegisterHead("ReadMultiple", payload, 2);
        }
        // A write carries two bytes per value after the count, so a count of 2 needs 8 bytes; the
        // values are shown high byte first.
        if (function == Adp::WriteFunction && payload.size() >= 4 &&
            payload.size() == 4 + 2 * Byte(payload, 3)) {
            QString text = RegisterHead("WriteMultiple", payload, 2);
            for (int k = 0; k < Byte(payload, 3); ++k) {
                text += u' ' + Word(Byte(payload, 4 + 2 * k) * 256 + Byte(payload, 5 + 2 * k));
            }
            return text;
        }
        if (payload.endsWith(Adp::Cr)) {
            // Only address, 'I', two digits and CR count as an item read, e.g. digits '0' '9' give
            // "ReadItem 5 9"; any other CR-ended payload is shown as a text command without
            // address and CR.
            if (payload.size() == 5 && payload.at(1) == Adp::ItemRequest &&
                QChar::fromLatin1(payload.at(2)).isDigit() && QChar::fromLatin1(payload.at(3)).isDigit()) {
                return QStringLiteral("ReadItem %1 %2")
                    .arg(address)
                    .arg((payload.at(2) - '0') * 10 + (payload.at(3) - '0'));
            }
            return QStringLiteral("Text %1 %2")
                .arg(address)
                .arg(ItemText(payload.mid(1, payload.size() - 2)));
        }
    }
    // Also reached for payloads under two bytes.
    return QStringLiteral("Unknown ") + Hex(payload);
}

QString AdpFrameDecoder::DescribeAnswer(const QByteArray& payload) {
    if (payload.size() < 2) {
        return QStringLiteral("Unknown ") + Hex(payload);
    }
    const int address = Byte(payload, 0);
    const int status = Byte(payload, 1);
    const QString statusText = QStringLiteral(" status ") + HexByte(status);
    // A failing status with at most one byte after it is an answer that carries nothing but the
    // status.
    if (status != Adp::StatusOk && payload.size() <= 3) {
        return QStringLiteral("Answer %1").arg(address) + statusText;
    }
    // The item text lies between the status byte and the final CR.
    if (payload.endsWith(Adp::Cr)) {
        return QStringLiteral("Item %1").arg(address) + statusText +
               QStringLiteral(" \"%1\"").arg(ItemText(payload.mid(2, payload.size() - 3)));
    }
    // Six header bytes, then values in whole pairs; an odd size leaves one byte, which is shown
    // after " + " rather than dropped, e.g. size 9 shows the pair at 6..7 and then byte 8.
    if (payload.size() >= 6 && Byte(payload, 2) == Adp::ReadEcho) {
        QString text = RegisterHead("ReadMultiple", payload, 3) + statusText + QStringLiteral(" access ") +
                       HexByte(Byte(payload, 5)) + QStringLiteral(" =");
        for (qsizetype k = 6; k + 1 < payload.size(); k += 2) {
            text += u' ' + Word(Byte(payload, k) * 256 + Byte(payload, k + 1));
        }
        if (payload.size() % 2 != 0) {
            text += QStringLiteral(" + ") + HexByte(Byte(payload, payload.size() - 1));
        }
        return text;
    }
    // A write answer has only the six header bytes.
    if (payload.size() == 6 && Byte(payload, 2) == Adp::WriteEcho) {
        return RegisterHead("WriteMultiple", payload, 3) + statusText + QStringLiteral(" access ") +
               HexByte(Byte(payload, 5));
    }
    return QStringLiteral("Unknown ") + Hex(payload);
}

// An empty request gives no fault since there is nothing to compare; a failing status is reported
// before any shape check.
QString AdpFrameDecoder::AnswerFault(const QByteArray& request, const QByteArray& answer) {
    if (request.isEmpty()) {
        return {};
    }
    const bool registers = IsRegisterRequest(request);
    if (answer.size() < 2) {
        return QStringLiteral("answer too short");
    }
    if (answer.at(0) != request.at(0)) {
        return QStringLiteral("wrong address echo %1 for %2").arg(Byte(answer, 0)).arg(Byte(request, 0));
    }
    const int status = Byte(answer, 1);
    if (status != Adp::StatusOk) {
        return QStringLiteral("adapter status 0x%1%2")
            .arg(HexByte(status),
                 status == Adp::RedundantStatus ? QStringLiteral(" (redundant pair)") : QString());
    }
    if (!registers) {
        // Item and text answers need only the final CR.
        return answer.endsWith(Adp::Cr) ? QString() : QStringLiteral("no final CR");
    }
    const bool read = Byte(request, 1) == Adp::ReadFunction;
    // A read answer carries six header bytes and two per register, so a count of 4 expects 14
    // bytes; a write answer is always 6.
    const qsizetype expected = read ? 6 + 2 * Byte(request, 3) : 6;
    if (answer.size() != expected) {
        return QStringLiteral("wrong length %1 for %2").arg(answer.size()).arg(expected);
    }
    const int echo = read ? Adp::ReadEcho : Adp::WriteEcho;
    if (Byte(answer, 2) != echo) {
        return QStringLiteral("wrong echo: function 0x%1 for 0x%2")
            .arg(HexByte(Byte(answer, 2)), HexByte(echo));
    }
    // Register and count are compared as raw bytes, so the echo must equal the request's byte
    // exactly.
    if (answer.at(3) != request.at(2)) {
        return QStringLiteral("wrong echo: register %1 for %2").arg(Byte(answer, 3)).arg(Byte(request, 2));
    }
    if (answer.at(4) != request.at(3)) {
        return QStringLiteral("wrong echo: count %1 for %2").arg(Byte(answer, 4)).arg(Byte(request, 3));
    }
    if (Byte(answer, 5) != Adp::AccessOk) {
        return QStringLiteral("access status 0x%1").arg(HexByte(Byte(answer, 5)));
    }
    return {};
}
