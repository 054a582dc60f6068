/*
 * Describes the TCP/IP card's settings as a constant table and keeps the MAC address text outside
 * that table. ReadStatus fills the text from the device, GetMonitorRow shows it as the single
 * monitor row, and CopyExtraFrom carries it over when another CCardL50 is copied in. The IP
 * address, mask and gateway rows hold 32-bit values built by IpValue.
 */
#include "cardmodel/cards/CCardL50.h"
#include "comm/CADPCOMInterface.h"
#include "comm/CGICommandParser.h"

namespace {

// IP addresses as 32-bit values, first byte most significant.
constexpr std::int32_t IpValue(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // For example 192, 168, 0, 1 gives 0xC0A80001, which as int32_t is negative because the first
    // byte is above 127.
    return static_cast<std::int32_t>((a << 24) | (b << 16) | (c << 8) | d);
}

// Addresses are never range-checked: their limits are 0 and 0.
constexpr ParameterDescriptor Parameters[] = {
    {.type = ParameterType::Group, .key = "tcpip"},
    {.type = ParameterType::IpAddress,
     .key = "ipadrs",
     .address = 20,
     .minimum = 0,
     .maximum = 0,
     .defaultValue = IpValue(192, 168, 0, 250),
     .listKey = "IP_ADDR"},
    {.type = ParameterType::IpAddress,
     .key = "ipmask",
     .address = 21,
     .minimum = 0,
     .maximum = 0,
     .defaultValue = IpValue(255, 255, 255, 0),
     .listKey = "SUBNET"},
    {.type = ParameterType::IpAddress,
     .key = "ipgw",
     .address = 22,
     .minimum = 0,
     .maximum = 0,
     .defaultValue = IpValue(192, 168, 0, 1),
     .listKey = "DEF_GW"},
    {.type = ParameterType::Item16,
     .key = "timeout",
     .address = 24,
     .minimum = 0,
     .maximum = 32000,
     .defaultValue = 30,
     .radix = 10,
     .decimals = 1,
     .isSigned = 0,
     .listKey = "TIMEOUT",
     .unitCode = 6},
};

} // namespace

CCardL50::CCardL50(int typeCode) : CCardInterface(typeCode, Parameters, {}) {}

int CCardL50::GetMonitorRowCount() const {
    return 1;
}

void CCardL50::GetMonitorRow(int row, CMonitorUnit& unit) const {
    // Any row other than 0 is left to the base class.
    if (row != 0) {
        CCardInterface::GetMonitorRow(row, unit);
        return;
    }
    unit.label = GetCardText(QStringLiteral("macadrs"));
    unit.kind = CMonitorUnit::ValueText;
    // Shows whatever was last read, set or copied; the text is empty until then.
    unit.valueText = m_macText;
}

void CCardL50::CopyExtraFrom(const CCardInterface& other) {
    // Only another CCardL50 supplies a MAC text; for any other card type the current text stays as
    // it is.
    if (const auto* card = dynamic_cast<const CCardL50*>(&other)) {
        m_macText = card->m_macText;
    }
}

void CCardL50::ReadStatus(int slot, CADPCOMInterface& link) {
    const CGICommandParser high(link.ReadItem(slot, 27));
    const CGICommandParser low(link.ReadItem(slot, 28));
    // Each reply is parsed and only its value part is kept; the high half comes first and the two
    // are joined with no separator.
    m_macText = high.GetValuePart() + low.GetValuePart();
    // The base read runs after the MAC text is stored, so a failure there still leaves the new
    // text in place.
    CCardInterface::ReadStatus(slot, link);
}
