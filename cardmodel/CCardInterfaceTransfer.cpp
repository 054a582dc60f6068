// Transfers of a card to and from the device through the adapter link: status read, upload and
// download (full, or only the changed values for the live monitor), framed by setting mode.
#include "cardmodel/CCardInterface.h"
#include "cardmodel/FormatNumber.h"
#include "comm/AdpProtocol.h"
#include "comm/CADPCOMInterface.h"
#include "comm/CGICommandParser.h"
#include "foundation/CPrivateException.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <optional>

namespace {

constexpr int CommunicationSlot = Adp::ComCardAddress;
constexpr int UnitSize = RegisterImage::UnitSize;

bool IsRegisterType(ParameterType type) {
    switch (type) {
    case ParameterType::List:
    case ParameterType::Number16:
    case ParameterType::Number16Extended:
    case ParameterType::Bits4:
    case ParameterType::Bits8:
    case ParameterType::Bits16:
    case ParameterType::Number32:
    case ParameterType::Bits32:
        return true;
    default:
        return false;
    }
}

// The closing write of a download that failed or was cancelled.
void LeaveSettingModeAfterFailure(CCardInterface& card, int slot, CADPCOMInterface& link) {
    // The communication card leaves setting mode by two exchanges: item 1 is selected, then "D0"
    // is sent. A garbled answer to the selection ends the write before "D0" goes out and would
    // leave the card in setting mode, so the closing write is tried again as long as the node
    // answers, however garbled, a few times within a bounded time (each try is itself bounded by
    // the answer time-outs). A node that is silent is not asked again. An I/O card's closing write
    // is one exchange: its request has gone out even when its answer is lost.
    constexpr int MaxTries = 10;
    constexpr qint64 RetryWindowMs = 5000;
    QElapsedTimer closing;
    closing.start();
    for (int attempt = 1;; ++attempt) {
        try {
            card.LeaveSettingMode(slot, link);
            return;
        } catch (const CPrivateException&) {
            if (slot != CommunicationSlot || !link.WasAnswerHeard() || attempt >= MaxTries ||
                closing.elapsed() >= RetryWindowMs) {
                throw;
            }
        }
    }
}

} // namespace

void CCardInterface::ReadRegisters(CADPCOMInterface& link, int unit, int firstRegister, int count,
                                   int imageAddress) {
    std::uint16_t words[20] = {};
    count = std::clamp(count, 0, 20);
    link.ReadMultiple(unit, firstRegister, count, words);
    for (int i = 0; i < count; ++i) {
        m_image.SetWord(imageAddress + i, words[i]);
    }
}

void CCardInterface::ReadStatus(int slot, CADPCOMInterface& link) {
    if (slot == CommunicationSlot) {
        ReadFirmwareVersion(slot, link);
        m_statusValid = true;
        return;
    }
    std::uint16_t status = 0;
    link.ReadMultiple(slot, Adp::StatusRegister, 1, &status);
    m_image.SetWord(0, (status & Adp::SoftwareSettingBit) != 0 ? 1 : 0);
    ReadRegisters(link, slot, 10, 10, 10);
    ReadRegisters(link, slot, 20, 20, 20);
    ReadRegisters(link, slot, 40, 20, 40);
    ReadRegisters(link, slot, 63, 1, 63);
    ReadFirmwareVersion(slot, link);
    for (int unit = 1; GetSlotSpan() > unit && slot + unit < 32; ++unit) {
        ReadRegisters(link, slot + unit, 10, 10, UnitSize * unit + 10);
        ReadRegisters(link, slot + unit, 20, 20, UnitSize * unit + 20);
        ReadRegisters(link, slot + unit, 40, 20, UnitSize * unit + 40);
    }
    m_statusValid = true;
}

void CCardInterface::ReadFirmwareVersion(int slot, CADPCOMInterface& link) {
    if (slot == CommunicationSlot) {
        const CGICommandParser answer(link.ReadItem(CommunicationSlot, Adp::VersionItem));
        m_versionText = QStringLiteral("Ver.") + answer.GetValuePart();
        return;
    }
    ReadRegisters(link, slot, Adp::FirmwareVersionRegister, 1, Adp::FirmwareVersionRegister);
    const int version = static_cast<std::int16_t>(m_image.Word(Adp::FirmwareVersionRegister));
    m_versionText =
        QStringLiteral("Ver.%1.%2").arg(version / 100).arg(version % 100, 2, 10, QLatin1Char('0'));
}

void CCardInterface::Upload(int slot, CADPCOMInterface& link) {
    if (slot != CommunicationSlot) {
        std::uint16_t status = 0;
        link.ReadMultiple(slot, Adp::StatusRegister, 1, &status);
        m_image.SetWord(0, (status & Adp::SoftwareSettingBit) != 0 ? 1 : 0);
        ReadRegisters(link, slot, 20, 20, 20);
        ReadRegisters(link, slot, 40, 20, 40);
        ReadRegisters(link, slot, 60, 20, 60);
        for (int unit = 1; GetSlotSpan() > unit && slot + unit < 32; ++unit) {
            ReadRegisters(link, slot + unit, 20, 20, UnitSize * unit + 20);
            ReadRegisters(link, slot + unit, 40, 20, UnitSize * unit + 40);
        }
        return;
    }
    for (int index = 0; index < GetDescriptorCount(); ++index) {
        const ParameterDescriptor& row = GetDescriptor(index);
        switch (row.type) {
        case ParameterType::Item32:
        case ParameterType::SlotSet: {
            const CGICommandParser answer(link.ReadItem(CommunicationSlot, row.address));
            const std::uint32_t value = row.radix == 10 ? answer.GetDecimalValue() : answer.GetHexValue();
            m_image.SetWord(row.address, static_cast<std::uint16_t>(value));
            m_image.SetWord(row.address + Adp::HighWordOffset, static_cast<std::uint16_t>(value >> 16));
            break;
        }
        case ParameterType::Item16: {
            const CGICommandParser answer(link.ReadItem(CommunicationSlot, row.address));
            m_image.SetWord(row.address, static_cast<std::uint16_t>(answer.GetDecimalValue()));
            break;
        }
        case ParameterType::IpAddress: {
            const CGICommandParser answer(link.ReadItem(CommunicationSlot, row.address));
            SetValueText(index, answer.GetValuePart());
            break;
        }
        default:
            break;
        }
    }
}

void CCardInterface::Download(int slot, CADPCOMInterface& link, bool changedOnly) {
    QElapsedTimer started;
    started.start();
    try {
        if (slot == CommunicationSlot) {
            link.WriteItem(CommunicationSlot, Adp::SettingModeItem, QStringLiteral("D1"));
        } else {
            const std::uint16_t on = 1;
            link.WriteMultiple(slot, Adp::SettingModeRegister, 1, &on);
        }
        std::optional<int> firmware;
        for (int index = 0; index < GetDescriptorCount(); ++index) {
            const ParameterDescriptor& row = GetDescriptor(index);
            // Group rows carry nothing to write.
            if (!row.IsValueRow()) {
                continue;
            }
            if (changedOnly
                    ? (row.HasFlag(LiveOnly) ? !m_image.IsModified(row.address) : !row.HasFlag(LiveAdjust))
                    : row.HasFlag(LiveOnly)) {
                continue;
            }
            // The firmware version cannot change within one download: it is read at the first row
            // that is taken and serves every later row.
            if (!firmware && slot != CommunicationSlot) {
                std::uint16_t version = 0;
                link.ReadMultiple(slot, Adp::FirmwareVersionRegister, 1, &version);
                firmware = version;
            }
            if (m_image.Word(0) != 1 && (row.HasFlag(DipGoverned) || row.address == 0)) {
                continue;
            }
            if (!IsWritable(index, firmware.value_or(0))) {
                continue;
            }
            const int unit = slot + row.address / UnitSize;
            const int reg = row.address % UnitSize;
            if (IsRegisterType(row.type)) {
                if (slot <= 31) {
                    const std::uint16_t words[2] = {m_image.Word(row.address), m_image.Word(row.address + 1)};
                    link.WriteMultiple(unit, reg, row.Is32Bit() ? 2 : 1, words);
                }
            } else if (row.type == ParameterType::IpAddress) {
                link.WriteItem(slot, row.address, QStringLiteral("D") + GetValueText(index));
            } else {
                const bool wide = row.type != ParameterType::Item16;
                const std::int64_t value =
                    wide ? static_cast<std::int64_t>(GetValue(index)) : m_image.Word(row.address);
                link.WriteItem(slot, row.address,
                               QStringLiteral("D") +
                                   FormatNumber(value, row.isSigned != 0, GetDecimals(index), row.radix,
                                                wide ? NumberWidth::Item32 : NumberWidth::Bits16));
            }
            m_image.SetModified(row.address, false);
        }
        if (changedOnly) {
            // Paces the monitor's write-back: a changed-only download takes at least 500 ms.
            while (started.elapsed() < 500 && !link.IsCancelRequested()) {
                QThread::msleep(10);
            }
        }
        LeaveSettingMode(slot, link);
    } catch (const CPrivateException&) {
        // Setting mode is left also after a failure or a cancel. A cancel, also one that comes
        // while the closing write runs, does not stop that write and is in force again after it.
        {
            const CADPCOMInterface::ClosingWriteScope closing(link);
            LeaveSettingModeAfterFailure(*this, slot, link);
        }
        throw;
    }
}

void CCardInterface::LeaveSettingMode(int slot, CADPCOMInterface& link) {
    if (slot == CommunicationSlot) {
        link.WriteItem(CommunicationSlot, Adp::SettingModeItem, QStringLiteral("D0"));
    } else {
        const std::uint16_t off = 0;
        link.WriteMultiple(slot, Adp::SettingModeRegister, 1, &off);
    }
}
