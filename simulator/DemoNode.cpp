#include "simulator/DemoNode.h"

#include "cardmodel/CCOMCardType.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CIOCardType.h"

#include <algorithm>

namespace {
QString Hex8(std::uint32_t value) {
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

QString Dotted(std::uint32_t value) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg((value >> 24) & 0xFF)
        .arg((value >> 16) & 0xFF)
        .arg((value >> 8) & 0xFF)
        .arg(value & 0xFF);
}
} // namespace

SimCardSpec SimCardSpecFromCard(int slot, const CCardInterface& card) {
    SimCardSpec spec;
    spec.slot = slot;
    spec.typeCode = card.GetTypeCode();
    spec.span = std::max(1, card.GetSlotSpan());
    spec.registers.resize(static_cast<std::size_t>(spec.span * SimNode::UnitRegisters));
    for (int address = 0; address < static_cast<int>(spec.registers.size()); ++address) {
        spec.registers[static_cast<std::size_t>(address)] = card.GetRegister(address);
    }
    return spec;
}

SimComCardSpec SimComCardSpecFromCard(const CCardInterface& card) {
    SimComCardSpec spec;
    spec.model = card.GetModelName();
    spec.items = SimNode::StandardComItems(spec.model);
    for (int index = 0; index < card.GetDescriptorCount(); ++index) {
        const ParameterDescriptor& row = card.GetDescriptor(index);
        SimItem item;
        item.number = row.address;
        item.name = row.listKey != nullptr ? QString::fromLatin1(row.listKey)
                                           : QString::fromLatin1(row.key).toUpper();
        item.isSigned = row.isSigned != 0;
        const std::uint32_t value = card.GetValue(index);
        switch (row.type) {
        case ParameterType::Item16:
            item.kind = SimItemKind::Decimal;
            item.decimals = card.GetDecimals(index);
            item.value = item.isSigned ? QString::number(static_cast<std::int16_t>(value))
                                       : QString::number(static_cast<std::uint16_t>(value));
            break;
        case ParameterType::Item32:
        case ParameterType::SlotSet:
            if (row.radix == 10) {
                item.kind = SimItemKind::Decimal;
                item.decimals = card.GetDecimals(index);
                item.bits = 32;
                item.value = item.isSigned ? QString::number(static_cast<std::int32_t>(value))
                                           : QString::number(value);
            } else {
                item.kind = SimItemKind::Hex32;
                item.value = Hex8(value);
            }
            break;
        case ParameterType::IpAddress:
            item.kind = SimItemKind::IpAddress;
            item.value = Dotted(value);
            break;
        default:
            continue;
        }
        const auto same = std::find_if(spec.items.begin(), spec.items.end(),
                                       [&](const SimItem& other) { return other.number == item.number; });
        if (same != spec.items.end()) {
            *same = item;
        } else {
            spec.items.push_back(item);
        }
    }
    return spec;
}

std::vector<SimCardSpec> DemoCards() {
    // One card of every family (Part 2.3 catalogue), filling the 32 slots; versions vary.
    struct Entry {
        int slot;
        int typeCode;
        int version;
    };
    static constexpr Entry Layout[] = {
        {0, 1, 120},    // VX-A102 voltage/current input
        {1, 56, 120},   // VX-A134 current (CT) input, 2 slots
        {3, 42, 105},   // VX-A152 temperature input
        {4, 217, 120},  // VX-A161 pulse/frequency input
        {5, 40, 120},   // VX-Q212 zero-based current output
        {6, 14, 120},   // VX-Q204 voltage output, 2 slots
        {8, 5, 110},    // VX-B401 discrete input
        {9, 21, 110},   // VX-B514 discrete output with input points
        {10, 220, 120}, // VX-P611 pulse output, 2 slots
        {12, 43, 120},  // VX-P601 pulse counter, 4 slots
        {16, 80, 203},  // VX-H702 temperature controller, 8 slots
        {24, 88, 150},  // VX-E801 power meter, 8 slots
    };
    const CIOCardType factory;
    std::vector<SimCardSpec> cards;
    for (const Entry& entry : Layout) {
        const CardRef card = factory.CreateByCode(entry.typeCode);
        SimCardSpec spec = SimCardSpecFromCard(entry.slot, *card);
        spec.registers[90] = static_cast<std::uint16_t>(entry.version);
        cards.push_back(std::move(spec));
    }
    return cards;
}

SimComCardSpec DemoComCard(const QString& model) {
    const auto entries = CCOMCardType::Entries();
    const bool known = std::any_of(entries.begin(), entries.end(), [&](const CatalogueEntry& entry) {
        return entry.typeCode >= 0 && model == QLatin1String(entry.model);
    });
    if (!known) {
        // A model the catalogue does not know (to try a node that differs from a configuration).
        return SimComCardSpec{model, SimNode::StandardComItems(model)};
    }
    const CardRef card = CCOMCardType().CreateByName(model);
    return SimComCardSpecFromCard(*card);
}

void BuildDemoNode(SimNode& node, const QString& comModel) {
    BuildNode(node, DemoCards(), DemoComCard(comModel));
}
