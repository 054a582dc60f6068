#pragma once

#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>

// CRC-16/MODBUS of the adapter frames: reflected polynomial 0xA001, initial value
// 0xFFFF, no final XOR; check value 0x4B37 for "123456789". Kept as two 8-bit halves updated
// through the two standard 256-entry Modbus tables.
class CModbusCRC {
public:
    CModbusCRC() = default;
    virtual ~CModbusCRC() = default;

    void Reset() {
        high = 0xFF;
        low = 0xFF;
    }
    void Update(std::uint8_t byte) {
        const std::uint8_t index = static_cast<std::uint8_t>(byte ^ low);
        low = static_cast<std::uint8_t>(FirstTable()[index] ^ high);
        high = SecondTable()[index];
    }
    void Update(const std::uint8_t* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            Update(data[i]);
        }
    }
    void Update(const QByteArray& data) {
        Update(reinterpret_cast<const std::uint8_t*>(data.constData()),
               static_cast<std::size_t>(data.size()));
    }

    std::uint8_t GetHigh() const { return high; }
    std::uint8_t GetLow() const { return low; }
    // high * 256 + low.
    std::uint16_t GetValue() const { return static_cast<std::uint16_t>(high * 256 + low); }

    // CRC of a whole block from the initial value.
    static std::uint16_t Compute(const QByteArray& data) {
        CModbusCRC crc;
        crc.Update(data);
        return crc.GetValue();
    }

    // The two Modbus tables: the first begins 0x00, 0xC1, 0x81, 0x40, the second 0x00, 0xC0, 0xC1, 0x01.
    static const std::array<std::uint8_t, 256>& FirstTable();
    static const std::array<std::uint8_t, 256>& SecondTable();

private:
    std::uint8_t high = 0xFF;
    std::uint8_t low = 0xFF;
};
