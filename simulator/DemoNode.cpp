#include "simulator/DemoNode.h"

#include "cardmodel/CCOMCardType.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CIOCardType.h"
#include "simulator/SimNodeFromConfiguration.h"

#include <algorithm>
#include <iterator>

namespace {
bool KnownComModel(const QString& model) {
    const auto entries = CCOMCardType::Entries();
    return std::any_of(entries.begin(), entries.end(), [&](const CatalogueEntry& entry) {
        return entry.typeCode >= 0 && model == QLatin1String(entry.model);
    });
}

// The power meter shows what a commissioned meter shows: line voltage, frequency and the current of
// circuit a on its first maps (items of its input type 3); its other maps stay unused.
void MapPowerMeter(CCardInterface& meter) {
    constexpr int FirstMeasRegister = 210; // "meas" of map k at 210 + 3 k
    constexpr int Items[] = {32809, 32781, 32801};
    for (int map = 0; map < static_cast<int>(std::size(Items)); ++map) {
        const int index = meter.FindDescriptor(FirstMeasRegister + 3 * map);
        if (index >= 0) {
            meter.SetValue(index, Items[map]);
        }
    }
}
} // namespace

CCardSlot DemoConfiguration(const QString& comModel) {
    // One card of every family of the catalogue, filling the 32 slots; versions vary. Parameters are
    // the models' defaults, set through the cards' own checks where they differ (valid values only).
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
    CCardSlot configuration;
    configuration.Reset();
    const CIOCardType ioCards;
    for (const Entry& entry : Layout) {
        CardRef card = ioCards.CreateByCode(entry.typeCode);
        card->SetRegister(90, entry.version);
        if (entry.typeCode == 88) {
            MapPowerMeter(*card);
        }
        configuration.SetCard(SlotOrder::IndexOf(entry.slot), card);
    }
    if (KnownComModel(comModel)) {
        configuration.SetCard(SlotOrder::IndexOf(SlotOrder::CommunicationSlot),
                              CCOMCardType().CreateByName(comModel));
    }
    return configuration;
}

std::vector<SimCardSpec> DemoCards() {
    return CardSpecsOf(DemoConfiguration());
}

void BuildDemoNode(SimNode& node, const QString& comModel) {
    BuildNodeFromConfiguration(node, DemoConfiguration(comModel));
    if (!KnownComModel(comModel)) {
        node.SetComCard(comModel);
    }
}
