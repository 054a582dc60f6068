/*
 * Maps status codes to message texts: fixed English texts for the XML layer's statuses, and the
 * system's text of the wrapped error number for codes built by FromErrno.
 */
#include "foundation/CMessageFormatter.h"

#include <cstring>

namespace {
constexpr std::uint32_t ErrnoFacility = 0x80070000;
constexpr int MaxErrno = 0xFFFF;
} // namespace

std::uint32_t CMessageFormatter::FromErrno(int error) {
    // Only the low 16 bits of the error are kept; for example, error 13 gives 0x8007000D.
    return ErrnoFacility | static_cast<std::uint32_t>(error & MaxErrno);
}

// The fixed texts are matched first, so those codes never reach the error-number branch.
CMessageFormatter::CMessageFormatter(std::uint32_t code) {
    switch (code) {
    case StatusFalse:
        m_text = QStringLiteral("The location path does not select any node.");
        return;
    case XmlInvalidPath:
        m_text = QStringLiteral("The location path is not valid.");
        return;
    case XmlNoDocument:
        m_text = QStringLiteral("No XML document is loaded.");
        return;
    case XmlSaveFailed:
        m_text = QStringLiteral("The XML document could not be written.");
        return;
    case XmlInvalidName:
        m_text = QStringLiteral("The element or attribute name is not valid.");
        return;
    case XmlAppendFailed:
        m_text = QStringLiteral("The node could not be appended.");
        return;
    default:
        break;
    }
    if ((code & 0xFFFF0000u) == ErrnoFacility) {
        const int error = static_cast<int>(code & 0xFFFFu);
        // Only error numbers from 1 to 199 are looked up. Other numbers, and system texts starting
        // with "Unknown error", leave the text empty.
        if (error > 0 && error < 200) {
            char buffer[256] = {};
            // GNU strerror_r may return a static string instead of filling the buffer.
            const char* text = strerror_r(error, buffer, sizeof buffer);
            const QString message = QString::fromLocal8Bit(text);
            if (!message.startsWith(QLatin1String("Unknown error"))) {
                m_text = message;
            }
        }
    }
}
