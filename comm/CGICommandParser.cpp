/*
 * Splits an item answer at its first colon into a name and a value, and converts the value to an
 * unsigned 32-bit number in base 10 or 16. SetText fills the two fields. GetDecimalValue and
 * GetHexValue both run ParseUnsigned on the value and turn a refusal, or an empty value, into a
 * CPrivateException of kind BadAnswer.
 */
#include "comm/CGICommandParser.h"

#include "foundation/CPrivateException.h"

namespace {
// Only these six ASCII characters count as white space; other Unicode spaces are not skipped and
// make the parse fail.
bool IsSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r';
}

// Letters of either case give 10..35. The 99 for any other character is above every base used, so
// the digit loop in ParseUnsigned stops at it.
int DigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'z') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'Z') {
        return u - u'A' + 10;
    }
    return 99;
}
} // namespace

void CGICommandParser::SetText(const QString& text) {
    // The split is at the first colon, so "a:b:c" gives the name "a" and the value "b:c".
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        name.clear();
        value = text;
        return;
    }
    name = text.left(colon);
    value = text.mid(colon + 1);
}

bool CGICommandParser::ParseUnsigned(const QString& text, int base, std::uint32_t& result) {
    result = 0;
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size && IsSpace(text.at(pos))) {
        ++pos;
    }
    bool negative = false;
    if (pos < size && (text.at(pos) == QLatin1Char('+') || text.at(pos) == QLatin1Char('-'))) {
        negative = text.at(pos) == QLatin1Char('-');
        ++pos;
    }
    // The prefix is skipped only when a hex digit follows it. So "0x1A" gives 26, while "0x" alone
    // is read as the digit 0 followed by 'x', and is refused.
    if (base == 16 && pos + 1 < size && text.at(pos) == QLatin1Char('0') &&
        (text.at(pos + 1) == QLatin1Char('x') || text.at(pos + 1) == QLatin1Char('X')) && pos + 2 < size &&
        DigitValue(text.at(pos + 2)) < 16) {
        pos += 2;
    }
    const qsizetype firstDigit = pos;
    std::uint64_t number = 0;
    bool overflow = false;
    while (pos < size && DigitValue(text.at(pos)) < base) {
        number =
            number * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(DigitValue(text.at(pos)));
        if (number > 0xFFFFFFFFull) {
            overflow = true;
            number = 0xFFFFFFFFull;
        }
        ++pos;
    }
    // This refuses a text with no digits, or with anything after them, trailing white space
    // included; result is left 0.
    if (pos == firstDigit || pos != size) {
        return false;
    }
    // A clamped value ignores the sign: "-99999999999" gives 0xFFFFFFFF.
    if (overflow) {
        result = 0xFFFFFFFFu;
    } else {
        result = static_cast<std::uint32_t>(number);
        if (negative) {
            // Negation wraps modulo 2^32: "-1" gives 0xFFFFFFFF and "-0" gives 0.
            result = static_cast<std::uint32_t>(0u - result);
        }
    }
    return true;
}

std::uint32_t CGICommandParser::GetDecimalValue() const {
    std::uint32_t result = 0;
    if (value.isEmpty() || !ParseUnsigned(value, 10, result)) {
        throw CPrivateException(FailureKind::BadAnswer, QStringLiteral("gi dec value error"));
    }
    return result;
}

std::uint32_t CGICommandParser::GetHexValue() const {
    std::uint32_t result = 0;
    if (value.isEmpty() || !ParseUnsigned(value, 16, result)) {
        throw CPrivateException(FailureKind::BadAnswer, QStringLiteral("gi hex value error"));
    }
    return result;
}
