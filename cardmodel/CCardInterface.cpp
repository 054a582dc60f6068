/*
 * Base card model that keeps the card's register words in m_image, laid out by the parameter and
 * monitor-row descriptor spans the constructor receives. Edits flow from text through
 * ParseValueText, then the CheckValue hook and CheckRange, then StoreValue and the OnValueChanged
 * hook; display flows from the image through GetValue or GetValueText into FormatValue plus unit
 * text. LoadXml and SaveXml move the same words to and from a configuration fragment keyed by
 * register address. Refused input throws CPrivateException, so nothing is stored after a failed
 * check. The many virtual methods here give base answers that models override.
 */
#include "cardmodel/CCardInterface.h"

#include "cardmodel/CQuestionPrompter.h"
#include "cardmodel/FormatNumber.h"
#include "foundation/CPrivateException.h"
#include "foundation/CXmlReaderWriter.h"

#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Indexed by unit code; slots 8 and 9 are null because those codes are shown as hexadecimal values
// by HexUnitText, not as resource text.
const char* const UnitKeys[20] = {"unitv",  "unitp",   "unitma",   "unitdegc",  "unitdegf",
                                  "unitk",  "unitsec", "unitmsec", nullptr,     nullptr,
                                  "unitmv", "unitohm", "unita",    "unittcout", "unitw",
                                  "unitkw", "unitkwh", "unitkhz",  "unithz",    "unitmhz"};

// Every failure the card raises itself refuses a typed or stored value.
[[noreturn]] void Raise(const QString& key, const std::vector<InsertArg>& args = {}) {
    // Every throw here uses FailureKind::ValueRefused, with the message built from the resource
    // key and its insert arguments.
    throw CPrivateException(FailureKind::ValueRefused, CResourceManager::FormatMessageText(key, args));
}

std::int64_t SignExtend16(std::uint16_t word) {
    // Reading the word through int16_t gives its two's-complement value, e.g. 0xFFFF gives -1 and
    // 0x8000 gives -32768.
    return static_cast<std::int16_t>(word);
}

// Parses an integer like strtol/strtoul in the C locale: leading blanks, a sign, digits of the
// base; ok only when the whole text was used and the value did not overflow.
bool ParseInteger(const QString& text, int base, bool isSigned, std::int64_t& result) {
    const QByteArray bytes = text.toLatin1();
    if (bytes.isEmpty() || bytes.contains('\0')) {
        return false;
    }
    const char* begin = bytes.constData();
    char* end = nullptr;
    errno = 0;
    if (isSigned) {
        // The signed path keeps only values that fit int32, even though strtoll accepts 64-bit
        // ones.
        const long long value = std::strtoll(begin, &end, base);
        if (end == begin || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
            return false;
        }
        result = value;
        return true;
    }
    const unsigned long long value = std::strtoull(begin, &end, base);
    if (end == begin || *end != '\0' || errno == ERANGE) {
        return false;
    }
    // A leading minus sign negates like strtoul does; the value must still fit 32 bits.
    const bool negative = bytes.trimmed().startsWith('-');
    if (negative) {
        // strtoull returns the negated magnitude modulo 2^64, so negating it again recovers the
        // typed magnitude, e.g. "-5" gives 2^64-5 and then 5.
        const unsigned long long magnitude = 0ULL - value;
        if (magnitude > 0xFFFFFFFFULL) {
            return false;
        }
        // The 32-bit two's complement of the magnitude is stored, so "-5" gives 0xFFFFFFFB and
        // "-4294967295" gives 1.
        result = static_cast<std::uint32_t>(0U - static_cast<std::uint32_t>(magnitude));
        return true;
    }
    if (value > 0xFFFFFFFFULL) {
        return false;
    }
    result = static_cast<std::int64_t>(value);
    return true;
}

// Parses a floating-point number as strtod does in the C locale: leading blanks, a sign, decimal
// digits with a point and an exponent, or "0x" and hexadecimal digits. Typed values always use the
// point, whatever decimal mark the program's numeric locale has. ok only when the whole text was
// used and the value is finite and within the range of a double.
bool ParseDouble(const QByteArray& bytes, double& result) {
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    // from_chars accepts neither leading blanks nor a plus sign, so both are consumed by hand
    // here, matching what strtod skips.
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) {
        ++p;
    }
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    std::chars_format format = std::chars_format::general;
    // from_chars in hex format expects the digits without the "0x" prefix, so the prefix is
    // stripped and the format switched.
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        format = std::chars_format::hex;
        p += 2;
    }
    // A sign left after the first one, as in "--1" or "0x-1", would otherwise be taken by
    // from_chars, so it is refused here.
    if (p == end || *p == '+' || *p == '-') {
        return false;
    }
    double value = 0.0;
    const auto [stop, error] = std::from_chars(p, end, value, format);
    // from_chars reports out-of-range values as an error, and stop != end refuses trailing text
    // such as "1.5V"; "  -1.5e2" gives -150.
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
        return false;
    }
    result = negative ? -value : value;
    return true;
}

bool ParseIpAddress(const QString& text, std::uint32_t& address) {
    const QByteArray bytes = text.toLatin1();
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    std::uint32_t result = 0;
    for (int field = 0; field < 4; ++field) {
        if (p >= end) {
            return false; // field starts at the end of the text
        }
        char* stop = nullptr;
        errno = 0;
        const long value = std::strtol(p, &stop, 10);
        if (errno == ERANGE || value < 0 || value > 255) {
            return false;
        }
        // Each field shifts the earlier ones up one byte, so after four fields the first sits in
        // bits 24..31.
        result = (result << 8) | static_cast<std::uint32_t>(value);
        p = stop;
        if (field < 3) {
            if (p >= end || *p != '.') {
                return false;
            }
            ++p;
        }
    }
    if (p != end) {
        return false;
    }
    address = result;
    return true;
}

} // namespace

CCardInterface::CCardInterface(int typeCode, std::span<const ParameterDescriptor> parameters,
                               std::span<const MonitorRowDescriptor> monitorRows)
    : m_typeCode(typeCode), m_parameters(parameters), m_monitorRows(monitorRows) {
    for (const ParameterDescriptor& row : m_parameters) {
        if (!row.IsValueRow()) {
            continue;
        }
        const int high = row.HighWordOffset();
        // Seeds the image with each value row's default; a 32-bit row puts its high half at
        // address plus the row's own high-word offset, not always the next word.
        m_image.SetWord(row.address, static_cast<std::uint16_t>(row.defaultValue));
        if (high != 0) {
            m_image.SetWord(row.address + high,
                            static_cast<std::uint16_t>(static_cast<std::uint32_t>(row.defaultValue) >> 16));
        }
    }
}

CCardInterface::~CCardInterface() = default;

void CCardInterface::SetModelName(const QString& model) {
    m_modelName = model;
    m_cardName.SetModel(model);
}

// ---- model operations: base behaviour -------------------------------------------------------

QString CCardInterface::GetUnitText(int index) const {
    if (!IsValidIndex(index)) {
        return {};
    }
    // The base looks up text only by the row's unit code; models override this to add their own
    // cases.
    return CommonUnitText(GetDescriptor(index).unitCode, index);
}

QString CCardInterface::HexUnitText(int unitCode, std::uint32_t value) {
    // Code 8 shows eight hex digits and any other code four, e.g. code 9 with value 0x1A gives
    // "0x001A".
    return QStringLiteral("0x%1").arg(value, unitCode == 8 ? 8 : 4, 16, QLatin1Char('0'));
}

QString CCardInterface::CommonUnitText(int unitCode, int index) const {
    if (unitCode == 8 || unitCode == 9) {
        // Hex codes need the row's live value, so without a valid index they give an empty unit.
        return IsValidIndex(index) ? HexUnitText(unitCode, GetValue(index)) : QString();
    }
    if (unitCode < 0 || unitCode >= 20 || UnitKeys[unitCode] == nullptr) {
        return {};
    }
    return GetResourceDatabase().GetMessageText(QString::fromLatin1(UnitKeys[unitCode]));
}

int CCardInterface::GetDecimals(int index) const {
    return IsValidIndex(index) ? GetDescriptor(index).decimals : 0;
}

void CCardInterface::CheckValue(int, std::int64_t) const {}
void CCardInterface::OnValueChanged(int) {}
bool CCardInterface::IsRedundant() const {
    return false;
}

bool CCardInterface::IsLocked(int index) const {
    // A row flagged DipGoverned is locked only while word 0 of the image is zero.
    return IsValidIndex(index) && GetDescriptor(index).HasFlag(DipGoverned) && m_image.Word(0) == 0;
}

int CCardInterface::GetSlotSpan() const {
    return 1;
}
int CCardInterface::GetSignedOutputCount() const {
    return 0;
}
int CCardInterface::GetDiscreteOutputCount() const {
    return 0;
}
int CCardInterface::GetUnsignedOutputCount() const {
    return 0;
}
int CCardInterface::GetInputWordBits() const {
    return 0;
}
int CCardInterface::GetOutputWordBits() const {
    return 0;
}
int CCardInterface::GetInputBitCount() const {
    return 0;
}
int CCardInterface::GetOutputBitCount() const {
    return 0;
}
void CCardInterface::SetReportText(const QString& text) {
    m_reportText = text;
}
QString CCardInterface::GetReportText() const {
    return m_reportText;
}
bool CCardInterface::ShowsReport() const {
    return false;
}

QString CCardInterface::FormatValue(int index, std::int64_t value) const {
    if (!IsValidIndex(index)) {
        return {};
    }
    const ParameterDescriptor& row = GetDescriptor(index);
    switch (row.type) {
    case ParameterType::Group:
        return {};
    case ParameterType::List:
        return GetResourceDatabase().GetListItemText(
            m_modelName, QString::fromLatin1(row.listKey ? row.listKey : ""), static_cast<int>(value));
    case ParameterType::Number16Extended:
        if (value < -10000) {
            // An extended word covers -10000 .. 55535, so sign-extended raw words below -10000 are
            // moved back up, e.g. 0xC000 reads -16384 and shows 49152.
            value += 65536;
        }
        return FormatNumber(value, row.isSigned != 0, GetDecimals(index), row.radix, NumberWidth::Bits16);
    case ParameterType::Number16:
    case ParameterType::Item16:
        return FormatNumber(value, row.isSigned != 0, GetDecimals(index), row.radix, NumberWidth::Bits16);
    case ParameterType::Item32:
        return FormatNumber(value, row.isSigned != 0, GetDecimals(index), row.radix, NumberWidth::Item32);
    case ParameterType::Number32:
        return FormatNumber(value, row.isSigned != 0, GetDecimals(index), row.radix, NumberWidth::Bits32);
    case ParameterType::IpAddress: {
        const auto v = static_cast<std::uint32_t>(value);
        return QStringLiteral("%1.%2.%3.%4")
            .arg(v >> 24)
            .arg((v >> 16) & 0xFF)
            .arg((v >> 8) & 0xFF)
            .arg(v & 0xFF);
    }
    case ParameterType::SlotSet:
        return FormatSlotSet(static_cast<std::uint32_t>(value));
    case ParameterType::Bits4:
    case ParameterType::Bits8:
    case ParameterType::Bits16:
    case ParameterType::Bits32: {
        // Bits are listed from bit 0 upward, e.g. a four-bit row holding 5 shows "on,off,on,off".
        const int count = row.BitCount();
        const auto v = static_cast<std::uint32_t>(value);
        QStringList bits;
        for (int i = 0; i < count; ++i) {
            bits << ((v & (1u << i)) != 0 ? QStringLiteral("on") : QStringLiteral("off"));
        }
        return bits.join(u',');
    }
    }
    return {};
}

int CCardInterface::GetListValue(int index, int item) const {
    if (IsValidIndex(index) && GetDescriptor(index).type == ParameterType::List) {
        const char* key = GetDescriptor(index).listKey;
        return GetResourceDatabase().GetListItemValue(m_modelName, QString::fromLatin1(key ? key : ""), item);
    }
    // Rows that are not lists treat the item position as the value itself.
    return item;
}

bool CCardInterface::GetPopupMenu(int, MenuNode&) const {
    return false;
}

int CCardInterface::GetMonitorRowCount() const {
    return static_cast<int>(m_monitorRows.size());
}

int CCardInterface::GetMonitorDecimals(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(m_monitorRows.size()) || column < 0 || column > 2) {
        return 0;
    }
    // Only columns 0..2 exist; anything outside gives 0 decimals.
    return m_monitorRows[static_cast<size_t>(row)].valueDecimals[column];
}

bool CCardInterface::IsMonitorSigned(int, int) const {
    return true;
}

QString CCardInterface::GetMonitorUnitText(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(m_monitorRows.size()) || column < 0 || column > 2) {
        return {};
    }
    const MonitorRowDescriptor& descriptor = m_monitorRows[static_cast<size_t>(row)];
    const int unitCode = descriptor.unitCodes[column];
    const int address = descriptor.valueAddresses[column];
    // Codes 8 and 9 show the column's own live value: 32 bits from its word and the next one, or
    // its word.
    const QString unit = unitCode == 8   ? HexUnitText(unitCode, GetRegister32(address))
                         : unitCode == 9 ? HexUnitText(unitCode, m_image.Word(address))
                                         : CommonUnitText(unitCode, -1);
    // The leading space and brackets let callers append the result directly after a number.
    return unit.isEmpty() ? QString() : QStringLiteral(" (") + unit + u')';
}

QString CCardInterface::GetDipSwitchLabel() const {
    return QStringLiteral("SW4-8");
}
bool CCardInterface::ConfirmUnsupported(const QString&, int) {
    return false;
}
bool CCardInterface::IsInFileVersion(int, const QString&) const {
    return true;
}
bool CCardInterface::IsWritable(int, int) const {
    return true;
}

// ---- common operations -----------------------------------------------------------------------

std::uint32_t CCardInterface::GetRegister32(int address) const {
    // The low half is at address and the high half at address + 1, e.g. words 0x0001 and 0x0002
    // give 131073.
    return m_image.Word(address) + 65536u * m_image.Word(address + 1);
}

void CCardInterface::SetRegister32(int address, std::int64_t value) {
    m_image.SetWord(address, static_cast<std::uint16_t>(value));
    m_image.SetWord(address + 1, static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) >> 16));
}

std::uint32_t CCardInterface::GetValue(int index) const {
    if (!IsValidIndex(index)) {
        return 0;
    }
    const ParameterDescriptor& row = GetDescriptor(index);
    if (!row.IsValueRow()) {
        return 0;
    }
    const int high = row.HighWordOffset();
    if (high == 0) {
        return m_image.Word(row.address);
    }
    // Unlike GetRegister32, the high half comes from the row's own offset, so rows whose halves
    // are not adjacent read correctly.
    return m_image.Word(row.address) + 65536u * m_image.Word(row.address + high);
}

int CCardInterface::FindDescriptor(int address) const {
    // A linear scan that returns the first row at the address, or -1 when none has it.
    for (int i = 0; i < GetDescriptorCount(); ++i) {
        if (GetDescriptor(i).address == address) {
            return i;
        }
    }
    return -1;
}

QString CCardInterface::GetCardText(const QString& key) const {
    return GetResourceDatabase().GetParameterText(m_modelName, key);
}

QString CCardInterface::GetParameterName(int index) const {
    if (!IsValidIndex(index)) {
        return {};
    }
    return GetCardText(QString::fromLatin1(GetDescriptor(index).key));
}

QString CCardInterface::GetValueText(int index) const {
    if (!IsValidIndex(index)) {
        return {};
    }
    const ParameterDescriptor& row = GetDescriptor(index);
    if (!row.IsValueRow()) {
        return {};
    }
    std::int64_t value = 0;
    if (row.Is32Bit()) {
        // 32-bit rows are read as signed 32-bit numbers and 16-bit words are sign-extended;
        // FormatValue then applies the row's signedness and radix.
        value = static_cast<std::int32_t>(GetValue(index));
    } else {
        value = SignExtend16(m_image.Word(row.address));
    }
    return FormatValue(index, value);
}

QString CCardInterface::GetValueTextWithUnit(int index) const {
    if (!IsValidIndex(index)) {
        return {};
    }
    const ParameterDescriptor& row = GetDescriptor(index);
    QString text = GetValueText(index);
    if (row.type == ParameterType::List && text.isEmpty()) {
        // A list word with no matching item text is shown as "?" and the raw word, e.g. "?7".
        text = QStringLiteral("?%1").arg(m_image.Word(row.address));
    }
    const QString unit = GetUnitText(index);
    if (!unit.isEmpty()) {
        text += QStringLiteral(" (") + unit + u')';
    }
    return text;
}

void CCardInterface::StoreValue(int index, std::int64_t value, bool mark) {
    const ParameterDescriptor& row = GetDescriptor(index);
    // IP address rows are skipped because SetValueText writes them directly; callers must pass a
    // valid index, since none is checked here.
    if (!row.IsValueRow() || row.type == ParameterType::IpAddress) {
        return;
    }
    const int high = row.HighWordOffset();
    m_image.SetWord(row.address, static_cast<std::uint16_t>(value));
    if (high != 0) {
        m_image.SetWord(row.address + high,
                        static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) >> 16));
    } else if (mark) {
        m_image.SetModified(row.address, true);
    }
}

void CCardInterface::SetValue(int index, std::int64_t value) {
    if (!IsValidIndex(index)) {
        return;
    }
    // The value is a 32-bit number; the range check sees it sign-extended.
    const std::int64_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    // The model hook runs before the range check; either one throwing leaves the image untouched
    // and OnValueChanged uncalled.
    CheckValue(index, v);
    CheckRange(index, v);
    StoreValue(index, v, true);
    OnValueChanged(index);
}

std::int64_t CCardInterface::ParseValueText(int index, const QString& text) const {
    const ParameterDescriptor& row = GetDescriptor(index);
    const int decimals = GetDecimals(index);
    if (decimals > 0) {
        double value = 0.0;
        if (!ParseDouble(text.toLatin1(), value)) {
            Raise(QStringLiteral("inperr"));
        }
        // Clamping to the float range keeps the later scaling finite for huge typed values.
        value = std::clamp(value, -3.4028234663852886e38, 3.4028234663852886e38);
        // The small nudge away from zero stops binary rounding from losing a digit: with 2
        // decimals "1.23" becomes 123.001 and truncates to 123, where 1.23 * 100 alone can fall
        // just below 123.
        value += value >= 0 ? 0.00001 : -0.00001;
        value *= std::pow(10.0, decimals);
        value = std::trunc(value);
        if (value < static_cast<double>(INT32_MIN) || value > static_cast<double>(INT32_MAX)) {
            return INT32_MIN; // does not fit 32 bits: the smallest 32-bit number
        }
        return static_cast<std::int32_t>(value);
    }
    std::int64_t result = 0;
    if (row.isSigned != 0) {
        if (!ParseInteger(text, row.radix, true, result)) {
            Raise(QStringLiteral("inpierr"));
        }
        return result;
    }
    bool ok = false;
    // Only unsigned rows accept a lowercase "0x" prefix, which reads the rest as hexadecimal
    // whatever the row's radix is.
    if (text.startsWith(QLatin1String("0x"))) {
        ok = ParseInteger(text.mid(2), 16, false, result);
    } else {
        ok = ParseInteger(text, row.radix, false, result);
    }
    if (!ok) {
        Raise(QStringLiteral("inpierr"));
    }
    return result;
}

void CCardInterface::SetValueText(int index, const QString& text) {
    if (!IsValidIndex(index)) {
        return;
    }
    const ParameterDescriptor& row = GetDescriptor(index);
    // List rows are not typed as text; their values come through GetListValue and SetValue.
    if (!row.IsValueRow() || row.type == ParameterType::List) {
        return;
    }
    if (row.type == ParameterType::IpAddress) {
        std::uint32_t address = 0;
        if (!ParseIpAddress(text, address)) {
            Raise(QStringLiteral("iperr"));
        }
        // IP addresses pass the model hook but not CheckRange, and both halves are written without
        // StoreValue.
        CheckValue(index, address);
        m_image.SetWord(row.address, static_cast<std::uint16_t>(address));
        m_image.SetWord(row.address + Adp::HighWordOffset, static_cast<std::uint16_t>(address >> 16));
        OnValueChanged(index);
        return;
    }
    // ParseValueText throws on text it cannot read, so nothing below runs for bad input.
    const std::int64_t value = ParseValueText(index, text);
    CheckValue(index, value);
    CheckRange(index, value);
    m_image.SetModified(row.address, true);
    StoreValue(index, value, true);
    OnValueChanged(index);
}

void CCardInterface::StepValue(int index, int delta) {
    if (!IsValidIndex(index)) {
        return;
    }
    const ParameterDescriptor& row = GetDescriptor(index);
    // Stepping reads and writes only the row's low word.
    std::int64_t value = SignExtend16(m_image.Word(row.address));
    // An extended word spans -10000 .. 55535: step from the value the grid shows.
    if (row.type == ParameterType::Number16Extended && value < -10000) {
        value += 65536;
    }
    value += delta;
    // The stepped value is clamped to the row's limits rather than refused, so StepValue never
    // throws.
    if (value < row.minimum) {
        value = row.minimum;
    }
    if (value > row.maximum) {
        value = row.maximum;
    }
    m_image.SetWord(row.address, static_cast<std::uint16_t>(value));
}

void CCardInterface::CheckRange(int index, std::int64_t value) const {
    const ParameterDescriptor& row = GetDescriptor(index);
    if (value >= row.minimum && value <= row.maximum) {
        return;
    }
    // The limits are formatted like the value itself, so they appear with the row's decimals and
    // radix in the message.
    Raise(QStringLiteral("rangeerr"),
          {GetParameterName(index), FormatValue(index, static_cast<std::int32_t>(row.minimum)),
           FormatValue(index, static_cast<std::int32_t>(row.maximum))});
}

void CCardInterface::CheckRangeOrSpecial(int index, std::int64_t value, std::int64_t special,
                                         std::int64_t minimum, std::int64_t maximum) const {
    // The special value is accepted even outside minimum..maximum, for rows where one marker value
    // lies outside the normal range.
    if (value == special || (value >= minimum && value <= maximum)) {
        return;
    }
    Raise(QStringLiteral("rangeerr2"),
          {GetParameterName(index), FormatValue(index, static_cast<std::int32_t>(special)),
           FormatValue(index, static_cast<std::int32_t>(minimum)),
           FormatValue(index, static_cast<std::int32_t>(maximum))});
}

bool CCardInterface::ConfirmUnsupportedParameter(const QString& slotCaption, int index) const {
    const QString text =
        FormatMessageText(QStringLiteral("unsupportpar"), {slotCaption, m_cardName.GetShortName(),
                                                           GetParameterName(index), GetValueText(index)});
    // Returns true when the user answers no to the question.
    return !CQuestionPrompter::Ask(text, false);
}

// ---- monitor rows -----------------------------------------------------------------------------

QString CCardInterface::FormatMonitorColumns(int row, const MonitorRowDescriptor& descriptor,
                                             std::vector<MonitorNumber>* numbers) const {
    QStringList columns;
    // Columns are read in order and stop at the first zero address, so a row shows at most three
    // values and never one after a gap.
    for (int column = 0; column < 3 && descriptor.valueAddresses[column] != 0; ++column) {
        const int address = descriptor.valueAddresses[column];
        const std::int32_t unitCode = descriptor.unitCodes[column];
        switch (descriptor.kind) {
        case MonitorRowKind::Unsigned32:
            // Unsigned kinds show plain decimal numbers with no unit text, and report 0 decimals.
            columns << QString::number(GetRegister32(address));
            if (numbers != nullptr) {
                numbers->push_back({static_cast<std::int64_t>(GetRegister32(address)), 0, unitCode});
            }
            break;
        case MonitorRowKind::Unsigned16:
            columns << QString::number(m_image.Word(address));
            if (numbers != nullptr) {
                numbers->push_back({static_cast<std::int64_t>(m_image.Word(address)), 0, unitCode});
            }
            break;
        default: {
            const bool isSigned = IsMonitorSigned(row, column);
            std::int64_t value = 0;
            NumberWidth width = NumberWidth::Bits16;
            if (descriptor.kind == MonitorRowKind::Scaled32) {
                // A 32-bit live value keeps all its bits, signed or not.
                value = isSigned
                            ? static_cast<std::int64_t>(static_cast<std::int32_t>(GetRegister32(address)))
                            : static_cast<std::int64_t>(GetRegister32(address));
                width = NumberWidth::Bits32;
            } else {
                value = isSigned ? SignExtend16(m_image.Word(address)) : m_image.Word(address);
            }
            columns << FormatNumber(value, isSigned, GetMonitorDecimals(row, column), 10, width) +
                           GetMonitorUnitText(row, column);
            if (numbers != nullptr) {
                numbers->push_back({value, GetMonitorDecimals(row, column), unitCode});
            }
            break;
        }
        }
    }
    return columns.join(QStringLiteral(", "));
}

void CCardInterface::GetMonitorRow(int row, CMonitorUnit& unit) const {
    // When the status is not valid the unit is returned untouched, so callers keep whatever it
    // held before.
    if (row < 0 || row >= GetMonitorRowCount() || row >= static_cast<int>(m_monitorRows.size()) ||
        !m_statusValid) {
        return;
    }
    const MonitorRowDescriptor& descriptor = m_monitorRows[static_cast<size_t>(row)];
    if (descriptor.labelKey != nullptr) {
        // A fixed label key wins; otherwise the label joins the shown values of the rows at the
        // label addresses, skipping zeros and addresses no row has.
        unit.label = GetCardText(QString::fromLatin1(descriptor.labelKey));
    } else {
        QStringList parts;
        for (const int address : descriptor.labelAddresses) {
            if (address == 0) {
                continue;
            }
            const int index = FindDescriptor(address);
            if (index >= 0) {
                parts << GetValueTextWithUnit(index);
            }
        }
        unit.label = parts.join(QStringLiteral(", "));
    }
    switch (descriptor.kind) {
    case MonitorRowKind::Scaled16:
    case MonitorRowKind::Scaled16Alt:
    case MonitorRowKind::Scaled32:
    case MonitorRowKind::Unsigned32:
    case MonitorRowKind::Unsigned16:
        unit.kind = CMonitorUnit::ValueText;
        unit.numbers.clear();
        unit.valueText = FormatMonitorColumns(row, descriptor, &unit.numbers);
        break;
    case MonitorRowKind::Bits:
        unit.kind = CMonitorUnit::BitLamps;
        // For bit rows the second address slot holds the first bit number and the first decimals
        // slot the bit count.
        unit.bits = static_cast<std::int32_t>(SignExtend16(m_image.Word(descriptor.valueAddresses[0])));
        unit.firstBit = descriptor.valueAddresses[1];
        unit.bitCount = descriptor.valueDecimals[0];
        break;
    case MonitorRowKind::Lamps:
        unit.kind = CMonitorUnit::Lamps;
        for (int lamp = 0; lamp < 3; ++lamp) {
            MonitorLamp& out = unit.lamps[static_cast<size_t>(lamp)];
            // Unused lamp slots are cleared so nothing from an earlier row stays in the unit.
            if (descriptor.valueAddresses[lamp] == 0) {
                out.text.clear();
                out.on = false;
                out.textColour = LampColour{0, 0, 0, true};
                out.background = LampColour{0, 0, 0, true};
                continue;
            }
            const bool set =
                (m_image.Word(descriptor.valueAddresses[lamp]) & descriptor.lampMasks[lamp]) != 0;
            // Choice 0 picks the text and colour for a set masked bit, and choice 1 those for a
            // clear one.
            const int choice = set ? 0 : 1;
            const char* key = descriptor.lampKeys[lamp][choice];
            out.text = key ? GetCardText(QString::fromLatin1(key)) : QString();
            out.on = set;
            out.textColour = CMonitorUnit::LampTextColour(descriptor.lampColours[lamp][choice]);
            out.background = CMonitorUnit::LampBackgroundColour(descriptor.lampColours[lamp][choice]);
        }
        break;
    case MonitorRowKind::Empty:
        break;
    }
}

// ---- configuration file fragment --------------------------------------------------------------

void CCardInterface::LoadXml(const CXmlReaderWriter& reader, const QString& slotPath,
                             const QString& fileVersion) {
    for (int index = 0; index < GetDescriptorCount(); ++index) {
        const ParameterDescriptor& row = GetDescriptor(index);
        // Live-only rows and rows the file version does not contain are left at their current
        // image values.
        if (!row.IsValueRow() || row.HasFlag(LiveOnly) || !IsInFileVersion(index, fileVersion)) {
            continue;
        }
        const QString text =
            reader.GetText(slotPath + QStringLiteral("/parameter[@item='%1']").arg(row.address));
        const QByteArray bytes = text.toLatin1();
        // Text that does not start with digits gives 0; the result is clamped to 32 bits and
        // written without range checks or modified marks.
        const long long parsed = std::strtoll(bytes.constData(), nullptr, 10);
        const auto value = static_cast<std::int32_t>(std::clamp<long long>(parsed, INT32_MIN, INT32_MAX));
        const int high = row.HighWordOffset();
        m_image.SetWord(row.address, static_cast<std::uint16_t>(value));
        if (high != 0) {
            m_image.SetWord(row.address + high,
                            static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) >> 16));
        }
    }
}

void CCardInterface::SaveXml(CXmlReaderWriter& writer, const QString& slotPath) const {
    // The model name comes first, then one parameter element per stored row with its register
    // address as the item attribute, the key LoadXml reads back.
    writer.AppendTextElement(slotPath, QStringLiteral("type"), m_modelName);
    for (int index = 0; index < GetDescriptorCount(); ++index) {
        const ParameterDescriptor& row = GetDescriptor(index);
        if (!row.IsValueRow() || row.HasFlag(LiveOnly)) {
            continue;
        }
        const std::int64_t value = row.Is32Bit() ? static_cast<std::int32_t>(GetValue(index))
                                                 : SignExtend16(m_image.Word(row.address));
        writer.AppendTextElement(slotPath, QStringLiteral("parameter"), QString::number(value),
                                 QStringLiteral("item"), QString::number(row.address));
    }
}

void CCardInterface::CopyFrom(const CCardInterface& other) {
    m_statusValid = other.m_statusValid;
    m_modelName = other.m_modelName;
    m_versionText = other.m_versionText;
    m_reportText = other.m_reportText;
    m_cardName.SetModel(other.m_cardName.GetModel());
    // The type code and descriptor tables are not copied, so both cards must share a model layout;
    // CopyExtraFrom then copies model-specific state.
    m_image = other.m_image;
    CopyExtraFrom(other);
}

void CCardInterface::CopyExtraFrom(const CCardInterface&) {}

bool CCardInterface::VersionAtLeast(const QString& a, const QString& b) {
    auto number = [](const QString& text) {
        int major = 0;
        int minor = 0;
        std::sscanf(text.toLatin1().constData(), "%d.%d", &major, &minor);
        // Versions become major * 100 + minor, e.g. "2.5" gives 205 and "2.10" gives 210; a
        // missing part stays 0, so "3" gives 300.
        return static_cast<long long>(major) * 100 + minor;
    };
    return number(a) >= number(b);
}
