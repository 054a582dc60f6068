#include "comm/CModbusCRC.h"

namespace {
// Entry i of the 16-bit table is the reflected CRC (polynomial 0xA001) of the byte i from 0; the
// first Modbus table holds its low bytes, the second its high bytes.
constexpr std::uint16_t TableEntry(unsigned i) {
    std::uint16_t crc = static_cast<std::uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit) {
        crc = (crc & 1u) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001u)
                         : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

constexpr std::array<std::uint8_t, 256> MakeTable(bool highBytes) {
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        const std::uint16_t entry = TableEntry(i);
        table[i] = static_cast<std::uint8_t>(highBytes ? entry >> 8 : entry & 0xFF);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> First = MakeTable(false);
constexpr std::array<std::uint8_t, 256> Second = MakeTable(true);
static_assert(First[0] == 0x00 && First[1] == 0xC1 && First[2] == 0x81 && First[3] == 0x40);
static_assert(Second[0] == 0x00 && Second[1] == 0xC0 && Second[2] == 0xC1 && Second[3] == 0x01);
} // namespace

const std::array<std::uint8_t, 256>& CModbusCRC::FirstTable() {
    return First;
}

const std::array<std::uint8_t, 256>& CModbusCRC::SecondTable() {
    return Second;
}
