/*
 * Holds the constant answers of an analog card model and gives the model classes helpers for
 * channel blocks. These helpers find the channel of a parameter or monitor row, read channel
 * registers as signed numbers, range-check a value and bracket a unit text. The answer getters
 * return the AnalogCardAnswers copied in at construction.
 */
#include "cardmodel/cards/CAnalogCard.h"

#include "foundation/CPrivateException.h"

CAnalogCard::CAnalogCard(int typeCode, std::span<const ParameterDescriptor> parameters,
                         std::span<const MonitorRowDescriptor> monitorRows, const AnalogCardAnswers& answers)
    : CCardInterface(typeCode, parameters, monitorRows), m_answers(answers) {}

int CAnalogCard::GetSlotSpan() const {
    return m_answers.slotSpan;
}
int CAnalogCard::GetSignedOutputCount() const {
    return m_answers.signedOutputCount;
}
int CAnalogCard::GetInputWordBits() const {
    return m_answers.inputWordBits;
}
int CAnalogCard::GetOutputWordBits() const {
    return m_answers.outputWordBits;
}
QString CAnalogCard::GetDipSwitchLabel() const {
    return QString::fromLatin1(m_answers.dipSwitchLabel);
}

std::optional<AnalogTables::ChannelPosition> CAnalogCard::LocateChannelRow(int index) const {
    // Invalid indices and group headings give nothing before any address is looked at.
    if (!IsValidIndex(index) || !GetDescriptor(index).IsValueRow()) {
        return std::nullopt;
    }
    return AnalogTables::LocateChannelRegister(GetDescriptor(index).address);
}

int CAnalogCard::MonitorRowChannel(int row) const {
    const auto table = GetMonitorTable();
    if (row < 0 || row >= static_cast<int>(table.size())) {
        return -1;
    }
    // The first label register of a channel row lies in the channel's block.
    const auto position =
        AnalogTables::LocateChannelRegister(table[static_cast<size_t>(row)].labelAddresses[0]);
    return position ? position->channel : -1;
}

std::int64_t CAnalogCard::ChannelWord(int channel, int offset) const {
    // The word is reinterpreted as signed 16-bit, so 0xFFFF reads as -1. ChannelWord32 does the
    // same with the 32-bit register value.
    return static_cast<std::int16_t>(GetRegister(CardTables::ChannelBase(channel) + offset));
}

std::int64_t CAnalogCard::ChannelWord32(int channel, int offset) const {
    return static_cast<std::int32_t>(GetRegister32(CardTables::ChannelBase(channel) + offset));
}

void CAnalogCard::CheckWithin(int index, std::int64_t value, std::int64_t minimum,
                              std::int64_t maximum) const {
    if (value >= minimum && value <= maximum) {
        return;
    }
    // Throws ValueRefused with the "rangeerr" text, which names the parameter and both limits. The
    // limits are cut to 32 bits so FormatValue can show them in the row's format.
    throw CPrivateException(
        FailureKind::ValueRefused,
        FormatMessageText(QStringLiteral("rangeerr"),
                          {GetParameterName(index), FormatValue(index, static_cast<std::int32_t>(minimum)),
                           FormatValue(index, static_cast<std::int32_t>(maximum))}));
}

QString CAnalogCard::BracketedUnitText(int unitCode) const {
    const QString unit = CommonUnitText(unitCode, -1);
    // An empty unit text gives no brackets at all.
    return unit.isEmpty() ? QString() : QStringLiteral(" (") + unit + u')';
}
