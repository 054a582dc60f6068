#pragma once

#include <QString>
#include <cstdint>

// Turns a status code into its message text. Codes follow the 32-bit status convention:
// the XML layer's own statuses (StatusFalse and the Xml* codes below) have fixed texts, and
// FromErrno() wraps an operating-system error number so that its system text is used.
// A code without a text gives an empty text.
class CMessageFormatter {
public:
    // Success, but false: a location path selected no node.
    static constexpr std::uint32_t StatusFalse = 1;
    static constexpr std::uint32_t XmlInvalidPath = 0x80040001;
    static constexpr std::uint32_t XmlNoDocument = 0x80040002;
    static constexpr std::uint32_t XmlSaveFailed = 0x80040003;
    static constexpr std::uint32_t XmlInvalidName = 0x80040004;
    static constexpr std::uint32_t XmlAppendFailed = 0x80040005;

    static std::uint32_t FromErrno(int error);

    explicit CMessageFormatter(std::uint32_t code);
    virtual ~CMessageFormatter() = default;

    const QString& text() const { return m_text; }

private:
    QString m_text;
};
