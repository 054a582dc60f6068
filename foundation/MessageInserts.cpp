/*
 * Expands a message pattern into text in a single pass over the pattern. Ordinary characters are
 * copied, and percent escapes become control characters, an early end of output or an insert. For
 * an insert followed by a !spec!, ParseConversion fills a ConversionSpec. ConvertArgument then
 * chooses text, character or integer handling, ConvertInteger builds the sign and digits, and Pad
 * applies the field width. An insert with no spec, or with a spec that fails to parse, is
 * formatted by the type of its argument.
 */
#include "foundation/MessageInserts.h"

#include <cstdint>

namespace {

// The defaults mean no flags, no width, no precision and %s; the value -1 marks width or precision
// as absent, and Pad and ConvertInteger test for it.
struct ConversionSpec {
    bool leftAlign = false;
    bool plus = false;
    bool space = false;
    bool zeroPad = false;
    bool alternate = false;
    int width = -1;
    int precision = -1;
    QChar conversion = u's';
};

// Parses "flags width .precision length conversion" between the two '!' of an insert.
bool ParseConversion(const QString& text, ConversionSpec& format) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'-') {
            format.leftAlign = true;
        } else if (c == u'+') {
            format.plus = true;
        } else if (c == u' ') {
            format.space = true;
        } else if (c == u'0') {
            format.zeroPad = true;
        } else if (c == u'#') {
            format.alternate = true;
        } else {
            break;
        }
    }
    auto readNumber = [&](int& out) {
        int value = 0;
        bool any = false;
        // Reading stops once the value reaches 1000, so a width or precision is at most 9999:
        // '12345d' reads 1234 and leaves '5' unread, and that makes the final check reject the
        // spec.
        while (i < n && text.at(i).isDigit() && value < 1000) {
            value = value * 10 + text.at(i).digitValue();
            ++i;
            any = true;
        }
        if (any) {
            out = value;
        }
        return any;
    };
    readNumber(format.width);
    if (i < n && text.at(i) == u'.') {
        ++i;
        // A '.' with no digits after it means precision zero, as in printf.
        format.precision = 0;
        readNumber(format.precision);
    }
    // Length letters are skipped and not stored, because every integer is already held as long
    // long; repeats such as 'll' pass the same way.
    while (i < n && (text.at(i) == u'h' || text.at(i) == u'l' || text.at(i) == u'L' || text.at(i) == u'w')) {
        ++i;
    }
    if (text.mid(i, 3) == QLatin1String("I64") || text.mid(i, 3) == QLatin1String("I32")) {
        i += 3;
    }
    // The conversion letter must be the last character, so anything left unread makes the whole
    // spec invalid.
    if (i != n - 1) {
        return false;
    }
    format.conversion = text.at(i);
    // Only these nine letters are accepted; a spec ending in 'f' or 'p' fails, and the insert
    // falls back to its default conversion.
    return QStringLiteral("sSdiuxXoc").contains(format.conversion);
}

QString Pad(QString body, const ConversionSpec& format, bool numeric) {
    // Text that has no width, or is already as wide as the width, comes back unchanged; Pad never
    // truncates.
    if (format.width < 0 || body.size() >= format.width) {
        return body;
    }
    const qsizetype fill = format.width - body.size();
    if (format.leftAlign) {
        return body + QString(fill, u' ');
    }
    // Zeros are used only for numbers without a precision, and they go after a sign or a 0x
    // prefix: width 6 on '-42' gives '-00042', and width 6 on '0x1f' gives '0x001f'.
    if (numeric && format.zeroPad && format.precision < 0) {
        qsizetype signLength = 0;
        if (!body.isEmpty() && (body.at(0) == u'-' || body.at(0) == u'+' || body.at(0) == u' ')) {
            signLength = 1;
        }
        if (body.startsWith(QLatin1String("0x")) || body.startsWith(QLatin1String("0X"))) {
            signLength = 2;
        }
        return body.left(signLength) + QString(fill, u'0') + body.mid(signLength);
    }
    return QString(fill, u' ') + body;
}

QString ConvertInteger(long long value, const ConversionSpec& format) {
    const QChar conv = format.conversion;
    QString digits;
    QString sign;
    if (conv == u'd' || conv == u'i') {
        // The value is negated in unsigned arithmetic, so the most negative long long still yields
        // its magnitude; the sign is prefixed separately.
        const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                       : static_cast<unsigned long long>(value);
        digits = QString::number(magnitude);
        sign = value < 0 ? QStringLiteral("-")
                         : (format.plus ? QStringLiteral("+") : (format.space ? QStringLiteral(" ") : QString()));
    } else {
        // Unsigned conversions see the value as a 32-bit word when it fits, like the platform does.
        unsigned long long u = static_cast<unsigned long long>(value);
        // Values from INT32_MIN to UINT32_MAX keep only their low 32 bits, so -1 with %x gives
        // 'ffffffff' and not sixteen f's; wider values keep all 64 bits.
        if (value >= INT32_MIN && value <= UINT32_MAX) {
            u = static_cast<std::uint32_t>(value);
        }
        if (conv == u'u') {
            digits = QString::number(u);
        } else if (conv == u'o') {
            digits = QString::number(u, 8);
        } else {
            digits = QString::number(u, 16);
            if (conv == u'X') {
                digits = digits.toUpper();
            }
            // Zero gets no 0x prefix even with '#', as in printf.
            if (format.alternate && u != 0) {
                sign = conv == u'X' ? QStringLiteral("0X") : QStringLiteral("0x");
            }
        }
    }
    // Precision is a minimum digit count, filled with leading zeros before the sign or prefix is
    // added: precision 4 on 7 gives '0007', and on -7 it gives '-0007'.
    if (format.precision >= 0 && digits.size() < format.precision) {
        digits = QString(format.precision - digits.size(), u'0') + digits;
    }
    return Pad(sign + digits, format, true);
}

QString ConvertArgument(const InsertArg& arg, const ConversionSpec& format) {
    const QChar conv = format.conversion;
    if (conv == u's' || conv == u'S') {
        QString text;
        // With %s an integer argument is printed in decimal; a precision then keeps only that many
        // leading characters of the text.
        if (const auto* s = std::get_if<QString>(&arg)) {
            text = *s;
        } else {
            text = QString::number(std::get<long long>(arg));
        }
        if (format.precision >= 0) {
            text = text.left(format.precision);
        }
        return Pad(text, format, false);
    }
    if (conv == u'c') {
        QString text;
        if (const auto* s = std::get_if<QString>(&arg)) {
            text = s->left(1);
        } else {
            // An integer given to %c is taken as one UTF-16 code unit, and only its low 16 bits
            // are kept.
            text = QChar(static_cast<char16_t>(std::get<long long>(arg) & 0xFFFF));
        }
        return Pad(text, format, false);
    }
    long long value = 0;
    if (const auto* s = std::get_if<QString>(&arg)) {
        // A text given to an integer conversion is parsed with toLongLong, so text that is not a
        // number becomes 0.
        value = s->toLongLong();
    } else {
        value = std::get<long long>(arg);
    }
    return ConvertInteger(value, format);
}

} // namespace

QString FormatInserts(const QString& pattern, const std::vector<InsertArg>& args) {
    QString out;
    out.reserve(pattern.size() + 32);
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = pattern.at(i);
        // A '%' as the very last character is copied as it is.
        if (c != u'%' || i + 1 >= n) {
            out += c;
            ++i;
            continue;
        }
        const QChar next = pattern.at(i + 1);
        if (next == u'n') {
            out += u'\n';
            i += 2;
        } else if (next == u't') {
            out += u'\t';
            i += 2;
        } else if (next == u'r') {
            out += u'\r';
            i += 2;
        } else if (next == u'0') {
            // %0 ends the output at once, and the rest of the pattern is dropped.
            return out;
        } else if (next.isDigit()) {
            qsizetype j = i + 1;
            int number = 0;
            // At most two digits form the insert number; a third digit is ordinary text.
            while (j < n && j < i + 3 && pattern.at(j).isDigit()) {
                number = number * 10 + pattern.at(j).digitValue();
                ++j;
            }
            ConversionSpec format;
            qsizetype end = j;
            bool hasSpec = false;
            // The spec must follow the number directly and ends at the next '!'. An empty '!!' or
            // an unparsable spec leaves end at j, so the insert uses its default conversion and
            // the '!' text is then copied as ordinary characters.
            if (j < n && pattern.at(j) == u'!') {
                const qsizetype close = pattern.indexOf(u'!', j + 1);
                if (close > j + 1 && ParseConversion(pattern.mid(j + 1, close - j - 1), format)) {
                    hasSpec = true;
                    end = close + 1;
                }
            }
            // A '0' right after '%' was already handled as %0, so the number here is at least 1. A
            // number past the argument list copies the insert and its spec literally: '%3!d!' with
            // two arguments stays '%3!d!'.
            if (number >= 1 && static_cast<size_t>(number) <= args.size()) {
                const InsertArg& arg = args[static_cast<size_t>(number - 1)];
                if (!hasSpec) {
                    format = ConversionSpec{};
                    // With no valid spec, a text argument is inserted as %s and an integer as %d.
                    format.conversion = std::holds_alternative<QString>(arg) ? u's' : u'd';
                }
                out += ConvertArgument(arg, format);
            } else {
                out += pattern.mid(i, end - i);
            }
            i = end;
        } else {
            // %%, %!, %., %blank and any other character stand for themselves.
            out += next;
            i += 2;
        }
    }
    return out;
}

QString FormatInserts(const QString& pattern, std::initializer_list<InsertArg> args) {
    // The initializer-list form copies its arguments into a vector and uses the same formatter.
    return FormatInserts(pattern, std::vector<InsertArg>(args));
}
