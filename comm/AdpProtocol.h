#pragma once

#include <cstdint>

// The vocabulary of the adapter link, shared by both ends of the line: the tool's link
// (CADPCOMInterface), the card transfers, the frame decoder of the trace and the simulated node.
//
// A frame is STX, length of the payload, payload, ETX, CRC-16/MODBUS (low byte first). Request
// payloads start with the node address; register requests carry a function code, the first
// register and the count (writes then the values, high byte first); item requests carry 'I' and
// two decimal digits, text commands the text, both ended by CR. Answers carry the address and the
// adapter status, then for register requests the echo, first register, count and access status.
namespace Adp {

inline constexpr char Stx = 0x02;
inline constexpr char Etx = 0x03;
inline constexpr char Cr = 0x0D;
// STX, length, ETX and the two CRC bytes around the payload.
inline constexpr int FrameOverhead = 5;

// Function codes of register requests and their echoes in the answers.
inline constexpr std::uint8_t ReadFunction = 0x03;
inline constexpr std::uint8_t WriteFunction = 0x10;
inline constexpr std::uint8_t ReadEcho = 0x83;
inline constexpr std::uint8_t WriteEcho = 0x90;
// First payload byte after the address of an item read request.
inline constexpr char ItemRequest = 'I';

// Adapter status of an answer: 0 is success; this one means a redundant adapter pair failed.
inline constexpr std::uint8_t StatusOk = 0x00;
inline constexpr std::uint8_t RedundantStatus = 0x36;
// Access status of a register answer: 0 is success.
inline constexpr std::uint8_t AccessOk = 0x00;

// Node addresses: I/O slots 0..31 are their own units, the communication card and the adapter's
// own items have fixed addresses.
inline constexpr int FirstIoAddress = 0;
inline constexpr int LastIoAddress = 31;
inline constexpr int ComCardAddress = 63;
inline constexpr int AdapterAddress = 64;

// Registers of every I/O card unit.
inline constexpr int SettingModeRegister = 1;
inline constexpr int TypeCodeRegister = 2;
inline constexpr int StatusRegister = 6;
inline constexpr int FirmwareVersionRegister = 90;
// Bit of the status register: 1 = software setting in force, 0 = DIP switches in force.
inline constexpr std::uint16_t SoftwareSettingBit = 0x80;
// Registers of one unit; unit k of a wide card starts at 200 k in the card's register image.
inline constexpr int UnitRegisters = 200;
// Offset of the high word of the 32-bit kinds kept as two parallel words (Item32, IpAddress,
// SlotSet).
inline constexpr int HighWordOffset = 100;

// Items of the communication card (address 63) and of the adapter (address 64); item 1 and the
// texts "D1"/"D0" switch setting mode at both addresses.
inline constexpr int SettingModeItem = 1;
inline constexpr int ComCardModelItem = 4;
inline constexpr int ActiveCardMapItem = 9;
inline constexpr int LoopTestItem = 10;
inline constexpr int FirstOutputItem = 11;
// Item 90 is the firmware version at both addresses.
inline constexpr int VersionItem = 90;
inline constexpr int AdapterVersionItem = VersionItem;

// Read time-out of every answer read.
inline constexpr std::uint32_t AnswerTimeoutMs = 1000;

} // namespace Adp
