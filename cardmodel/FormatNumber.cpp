/*
 * Turns register values into display text. FormatNumber first narrows the value to its 16- or
 * 32-bit word, then writes it as fixed-point decimal, plain decimal or upper-case hexadecimal.
 * FormatSlotSet writes a 32-bit slot mask as runs of slot numbers.
 */
#include "cardmodel/FormatNumber.h"

#include <QStringList>

QString FormatNumber(std::int64_t value, bool isSigned, int decimals, int radix, NumberWidth width) {
    // The value is the 32-bit word(s) of the register image.
    std::int64_t v = 0;
    // Unsigned 16-bit keeps only the low word, so -1 reads as 65535. Signed values of any width
    // are read as 32-bit.
    if (!isSigned && width == NumberWidth::Bits16) {
        v = static_cast<std::uint16_t>(value);
    } else if (isSigned) {
        v = static_cast<std::int32_t>(value);
    } else {
        v = static_cast<std::uint32_t>(value);
    }
    if (decimals > 0) {
        const int d = decimals > 18 ? 18 : decimals;
        std::int64_t scale = 1;
        for (int i = 0; i < d; ++i) {
            scale *= 10;
        }
        // Example: v = -1234 with 2 decimals gives whole -12 and fraction -34, written as
        // "-12.34". The sign is taken from v because whole is 0 for -5, which must show as
        // "-0.05".
        const std::int64_t whole = v / scale;
        const std::int64_t fraction = v % scale;
        const QString sign = v < 0 ? QStringLiteral("-") : QString();
        return sign + QString::number(whole < 0 ? -whole : whole) + u'.' +
               QStringLiteral("%1").arg(fraction < 0 ? -fraction : fraction, d, 10, QLatin1Char('0'));
    }
    if (radix == 10) {
        return QString::number(v);
    }
    if (radix == 16) {
        // Radix 16 pads to 4 or 8 digits with zeros, and longer values keep all their digits. Any
        // radix other than 10 or 16 gives empty text.
        const int digits = width == NumberWidth::Item32 ? 8 : 4;
        return QStringLiteral("%1")
            .arg(static_cast<std::uint32_t>(v), digits, 16, QLatin1Char('0'))
            .toUpper();
    }
    return {};
}

QString FormatSlotSet(std::uint32_t set) {
    QStringList runs;
    int bit = 0;
    while (bit < 32) {
        if ((set & (1u << bit)) == 0) {
            ++bit;
            continue;
        }
        int last = bit;
        // Extends the run while the next bit is set. For 0x8F the run from bit 0 ends at bit 3,
        // then bit 7 stands alone, giving "0-3,7".
        while (last + 1 < 32 && (set & (1u << (last + 1))) != 0) {
            ++last;
        }
        runs << (last > bit ? QStringLiteral("%1-%2").arg(bit).arg(last) : QString::number(bit));
        bit = last + 1;
    }
    return runs.join(u',');
}
