/*
 * Turns a card configuration into the specs the simulator builds a node from. CardSpecsOf walks
 * every slot and copies the register image and live values of each I/O card found there.
 * ComCardSpecOf reads the card in the communication slot and fills its standard items with the
 * configuration's values. BuildNodeFromConfiguration hands both results to BuildNode and returns
 * what BuildNode returns.
 */
#include "simulator/SimNodeFromConfiguration.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "comm/AdpProtocol.h"
#include "simulator/CardLiveValues.h"

std::vector<SimCardSpec> CardSpecsOf(const CCardSlot& configuration) {
    std::vector<SimCardSpec> cards;
    for (int slot = 0; slot < SimNode::SlotCount; ++slot) {
        const CardRef card = configuration.GetCard(slot);
        // Empty slots and cards whose type code is zero or below are left out of the list.
        if (!card || card->GetTypeCode() <= 0) {
            continue;
        }
        SimCardSpec entry;
        entry.slot = slot;
        entry.typeCode = card->GetTypeCode();
        // The span is clipped so a card never reaches past the last slot; a card spanning 3 slots
        // placed at slot SlotCount - 2 gets a span of 2.
        entry.span = std::min(card->GetSlotSpan(), SimNode::SlotCount - slot);
        // The image holds UnitRegisters words for each spanned slot, read word by word from the
        // card's register image.
        entry.registers.resize(static_cast<size_t>(entry.span) * Adp::UnitRegisters);
        for (size_t address = 0; address < entry.registers.size(); ++address) {
            entry.registers[address] = card->GetRegister(static_cast<int>(address));
        }
        entry.live = CardLiveValues(*card);
        cards.push_back(std::move(entry));
    }
    return cards;
}

SimComCardSpec ComCardSpecOf(const CCardSlot& configuration) {
    SimComCardSpec comCard;
    const CardRef card = configuration.GetCard(SlotOrder::CommunicationSlot);
    // The communication card is refused only for a negative type code (zero is accepted); a
    // refused card yields a default-constructed spec.
    if (!card || card->GetTypeCode() < 0) {
        return comCard;
    }
    comCard.model = card->GetModelName();
    comCard.items = SimNode::StandardComItems(comCard.model);
    // The items take the configuration's values in the form the card keeps them.
    for (SimItem& item : comCard.items) {
        // Items the card has no descriptor for keep the values StandardComItems gave them.
        const int index = card->FindDescriptor(item.number);
        if (index < 0) {
            continue;
        }
        const ParameterDescriptor& row = card->GetDescriptor(index);
        switch (row.type) {
        case ParameterType::Item16:
            item.value = QString::number(card->GetRegister(row.address));
            break;
        case ParameterType::Item32:
        case ParameterType::SlotSet:
            // The value is printed as eight zero-padded upper-case hex digits; for example, 255
            // becomes "000000FF".
            item.value = QStringLiteral("%1").arg(card->GetValue(index), 8, 16, QLatin1Char('0')).toUpper();
            break;
        case ParameterType::IpAddress:
            item.value = card->GetValueText(index);
            break;
        // Items of any other parameter type keep their standard value.
        default:
            break;
        }
    }
    return comCard;
}

bool BuildNodeFromConfiguration(SimNode& node, const CCardSlot& configuration) {
    const std::vector<SimCardSpec> cards = CardSpecsOf(configuration);
    const bool built = BuildNode(node, cards, ComCardSpecOf(configuration));
    return built;
}
