#pragma once

#include <QString>
#include <cstdint>

// The stored port choice and the fixed line settings of the adapter link. A plain value
// record, copied between the dialog, the adapter interface and the serial port.
//
// Storage: QSettings(UserScope, "NORVEL", "VXSET"), group "ComSettings", values "COMPort",
// "COMPortName" and "COMPortDisplayName". Only those three come from the profile; loading always
// sets 9600 baud, 8 data bits, no parity, one stop bit.
struct PortSettings {
    std::int32_t portNumberIndex = 0; // "COMPort": read and written back unchanged
    QString portName;                 // "COMPortName": the path handed to the open call
    QString portDisplayName;          // "COMPortDisplayName": shown in the port box and in "serio.openerr"
    std::int32_t baudIndex = 3;       // into 1200, 2400, 4800, 9600, 19200, 38400
    std::int32_t dataBitsIndex = 1;   // into 7, 8
    std::int32_t parity = 0;          // platform parity code: 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::int32_t stopBitsIndex = 0;   // into the stop-bit codes 0 (one), 2 (two)
    // TransferMask of the next transfer, filled in by the dialog, read by the worker.
    std::uint32_t transferMaskLow = 0;
    std::uint32_t transferMaskHigh = 0;

    void LoadPortSettings();
    void SavePortSettings() const;

    // Table look-ups of the indexes above. An index outside its table gives the default entry.
    std::int32_t GetBaudRate() const;
    std::int32_t GetDataBits() const;
    std::int32_t GetParity() const { return parity; }
    // Platform stop-bit code: 0 one stop bit, 1 one and a half, 2 two stop bits.
    std::int32_t GetStopBits() const;

    std::uint64_t GetTransferMask() const {
        return (static_cast<std::uint64_t>(transferMaskHigh) << 32) | transferMaskLow;
    }
    void SetTransferMask(std::uint64_t mask) {
        transferMaskLow = static_cast<std::uint32_t>(mask);
        transferMaskHigh = static_cast<std::uint32_t>(mask >> 32);
    }
};
