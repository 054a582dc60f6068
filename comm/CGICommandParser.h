#pragma once

#include <QString>
#include <cstdint>

// Splits an item answer of the form name ':' value and converts its value.
// The two failure texts are fixed English literals: "gi dec value error", "gi hex value error".
class CGICommandParser {
public:
    CGICommandParser() = default;
    explicit CGICommandParser(const QString& text) { SetText(text); }
    virtual ~CGICommandParser() = default;

    // Splits at the first ':'; without one (or for an empty text) the name is empty and the value
    // is the whole text.
    void SetText(const QString& text);

    QString GetName() const { return name; }
    QString GetValuePart() const { return value; }
    // The value as an unsigned 32-bit number; raise CPrivateException with the literal texts.
    std::uint32_t GetDecimalValue() const;
    std::uint32_t GetHexValue() const;

    // The conversion rule of both: optional leading white space, an optional sign, digits of the
    // base (base 16 also takes a 0x prefix); too large gives 0xFFFFFFFF; '-' negates modulo 2^32.
    // Returns false for an empty text, a text without digits, or characters after the number.
    static bool ParseUnsigned(const QString& text, int base, std::uint32_t& result);

private:
    QString name;
    QString value;
};
