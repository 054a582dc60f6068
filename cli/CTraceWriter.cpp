#include "cli/CTraceWriter.h"

#include "cli/CConsole.h"
#include "comm/CTraceSink.h"

CTraceWriter::CTraceWriter(CConsole& console, const QString& target) : m_console(console), m_target(target) {}

CTraceWriter::~CTraceWriter() {
    if (m_listener != 0) {
        CTraceSink::Instance().RemoveListener(m_listener);
        CTraceSink::SetEnabled(false);
    }
}

bool CTraceWriter::Start(QString& failure) {
    const bool toErrorStream = m_target == QLatin1String("-");
    if (!toErrorStream) {
        m_file.setFileName(m_target);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            failure = FormatMessageText(QStringLiteral("cli.tracefile"), {m_target, m_file.errorString()});
            return false;
        }
    }
    // Each line is written out at once, so that a trace ended by a crash or a kill still shows
    // the exchanges before it.
    m_listener = CTraceSink::Instance().AddListener([this, toErrorStream](const TraceEvent& event) {
        if (toErrorStream) {
            m_console.Message(event.Text());
        } else {
            m_file.write((event.Text() + u'\n').toUtf8());
            m_file.flush();
        }
    });
    CTraceSink::SetEnabled(true);
    return true;
}
