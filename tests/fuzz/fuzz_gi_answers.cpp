// Feeds arbitrary bytes as an item answer text (the device's bytes map 1:1 to characters) to the
// GI parser and checks the split and both conversions against an independent reading: the C
// library's strtoull over the same characters, folded into 32 bits as the parser's rule says.
#include "comm/CGICommandParser.h"
#include "foundation/CPrivateException.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

[[noreturn]] void Violation(const char* what) {
    std::fprintf(stderr, "GI answer check violated: %s\n", what);
    std::abort();
}

// The value as the rule reads it: optional white space, an optional sign, digits of the base
// (base 16 with an optional 0x prefix); nothing may follow; too large gives 0xFFFFFFFF; '-' negates
// modulo 2^32.
std::optional<std::uint32_t> Reference(const std::string& value, int base) {
    if (value.empty() || value.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    const char* begin = value.c_str();
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(begin, &end, base);
    if (end == begin || end != begin + value.size()) {
        return std::nullopt;
    }
    // The magnitude, to tell a number too large for 32 bits.
    std::size_t pos = 0;
    while (pos < value.size() && (value[pos] == ' ' || (value[pos] >= '\t' && value[pos] <= '\r'))) {
        ++pos;
    }
    const bool negative = pos < value.size() && value[pos] == '-';
    if (errno == ERANGE) {
        return 0xFFFFFFFFu;
    }
    const unsigned long long magnitude = negative ? 0ull - parsed : parsed;
    if (magnitude > 0xFFFFFFFFull) {
        return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(parsed);
}

template <class Convert>
void Judge(const CGICommandParser& parser, const std::string& value, int base, const char* failureText,
           Convert convert) {
    const std::optional<std::uint32_t> expected = Reference(value, base);
    try {
        const std::uint32_t got = convert(parser);
        if (!expected) {
            Violation("a value the rule refuses was converted");
        }
        if (got != *expected) {
            Violation("a value was converted to another number than the rule gives");
        }
    } catch (const CPrivateException& error) {
        if (expected) {
            Violation("a value the rule accepts was refused");
        }
        if (error.message() != QLatin1String(failureText)) {
            Violation("a refused value carried another text than the fixed one");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromLatin1(bytes);
    const CGICommandParser parser(text);

    const qsizetype colon = bytes.indexOf(':');
    const QByteArray valueBytes = colon < 0 ? bytes : bytes.mid(colon + 1);
    const QString expectedName = colon < 0 ? QString() : QString::fromLatin1(bytes.left(colon));
    if (parser.GetName() != expectedName || parser.GetValuePart() != QString::fromLatin1(valueBytes)) {
        Violation("the answer was split elsewhere than at its first colon");
    }
    if (colon >= 0 && parser.GetName() + QLatin1Char(':') + parser.GetValuePart() != text) {
        Violation("the split lost characters");
    }

    const std::string value(valueBytes.constData(), static_cast<std::size_t>(valueBytes.size()));
    Judge(parser, value, 10, "gi dec value error",
          [](const CGICommandParser& p) { return p.GetDecimalValue(); });
    Judge(parser, value, 16, "gi hex value error", [](const CGICommandParser& p) { return p.GetHexValue(); });

    // SetText on a used parser splits afresh.
    CGICommandParser again(QStringLiteral("DUPMAP:0000FFFF"));
    again.SetText(text);
    if (again.GetName() != parser.GetName() || again.GetValuePart() != parser.GetValuePart()) {
        Violation("SetText kept something of the earlier answer");
    }
    return 0;
}
