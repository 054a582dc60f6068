/*
 * Derives the parameter and monitor tables of a discrete card from its DiscreteCardModel record,
 * and answers the catalogue questions from that same record. Tables builds both tables once per
 * model, and the card keeps a reference to the model, so the model record must outlive every card
 * that uses it.
 */
#include "cardmodel/cards/CDiscreteCard.h"

using namespace CardTables;

namespace {

// "invdat": one bit per output point, shown as on/off per point.
ParameterDescriptor InvertMask(int points) {
    // The mask is shown in hex and cannot be negative; type and maximum follow from the point
    // count.
    NumberSpec shape{.minimum = 0, .isSigned = false, .radix = 16};
    switch (points) {
    case 4:
        shape.type = ParameterType::Bits4;
        shape.maximum = 0xF;
        break;
    case 8:
        shape.type = ParameterType::Bits8;
        shape.maximum = 0xFF;
        break;
    case 16:
        shape.type = ParameterType::Bits16;
        shape.maximum = 0xFFFF;
        break;
    default:
        // 32 points take both words; every 32-bit pattern is a valid mask.
        shape.type = ParameterType::Bits32;
        shape.minimum = FullMinimum;
        shape.maximum = FullMaximum;
        break;
    }
    return Number("invdat", CDiscreteCard::InvertAddress, shape);
}

ParameterTable BuildParameters(const DiscreteCardModel& model) {
    // The settable check comes first, so a card without settings gets only "common", whatever its
    // direction.
    if (!model.settable) {
        return {Group("common")};
    }
    if (model.direction == DiscreteCardModel::Direction::Input) {
        return {Group("common"), Tmout(), Smpltm()};
    }
    return {Group("do"), InvertMask(model.points), Tmout(), Errprc(), Dipsw()};
}

MonitorTable BuildMonitor(const DiscreteCardModel& model) {
    MonitorTable rows;
    // Above 16 points, register 10 holds the first 16 and register 11 the rest, shown from point
    // 16 on; 32 points give two rows of 16.
    if (model.points > 16) {
        rows.push_back(BitsRow(10, 0, 16));
        rows.push_back(BitsRow(11, 16, model.points - 16));
    } else {
        rows.push_back(BitsRow(10, 0, model.points));
    }
    // Read-back inputs add a further row from register 11, numbered from point 0.
    if (model.readBackPoints > 0) {
        rows.push_back(BitsRow(11, 0, model.readBackPoints));
    }
    return rows;
}

} // namespace

CDiscreteCard::Tables::Tables(const DiscreteCardModel& model)
    : model(model), parameters(BuildParameters(model)), monitorRows(BuildMonitor(model)) {}

// Only the reference to the model is kept; the model must outlive the card.
CDiscreteCard::CDiscreteCard(int typeCode, const Tables& tables)
    : CCardInterface(typeCode, tables.parameters, tables.monitorRows), m_model(tables.model) {}

int CDiscreteCard::GetSlotSpan() const {
    return m_model.slotSpan;
}
int CDiscreteCard::GetDiscreteOutputCount() const {
    return m_model.discreteOutputs;
}
int CDiscreteCard::GetInputBitCount() const {
    return m_model.inputBits;
}
int CDiscreteCard::GetOutputBitCount() const {
    return m_model.outputBits;
}
QString CDiscreteCard::GetDipSwitchLabel() const {
    return QString::fromLatin1(m_model.dipSwitchLabel);
}
