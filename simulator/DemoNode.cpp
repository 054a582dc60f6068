#include "simulator/DemoNode.h"

#include "cardmodel/CCOMCardType.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CIOCardType.h"
#include "comm/AdpProtocol.h"
#include "simulator/SimNode.h"
#include "simulator/SimNodeFromConfiguration.h"

#include <algorithm>
#include <iterator>

namespace {
bool KnownComModel(const QString& model) {
    const int code = CardCatalogue::CodeOf(CardCatalogue::CommunicationModels(), model, -1);
    return code >= 0;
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
    // One card of every family of the catalogue, side by side from slot 0 by their catalogue
    // spans, filling the 32 slots; versions vary. Parameters are the models' defaults, set through
    // the cards' own checks where they differ (valid values only).
    struct Entry {
        int typeCode;
        int version;
    };
    static constexpr Entry Layout[] = {
        {1, 120},   // VX-A102 voltage/current input
        {56, 120},  // VX-A134 current (CT) input
        {42, 105},  // VX-A152 temperature input
        {217, 120}, // VX-A161 pulse/frequency input
        {40, 120},  // VX-Q212 zero-based current output
        {14, 120},  // VX-Q204 voltage output
        {5, 110},   // VX-B401 discrete input
        {21, 110},  // VX-B514 discrete output with input points
        {220, 120}, // VX-P611 pulse output
        {43, 120},  // VX-P601 pulse counter
        {80, 203},  // VX-H702 temperature controller
        {88, 150},  // VX-E801 power meter
    };
    CCardSlot configuration;
    configuration.Reset();
    const CIOCardType ioCards;
    int slot = 0;
    for (const Entry& entry : Layout) {
        const CatalogueEntry* model = CardCatalogue::Find(CardCatalogue::IoModels(), entry.typeCode);
        if (model == nullptr || slot + model->slotSpan > SimNode::SlotCount) {
            continue;
        }
        CardRef card = ioCards.CreateByCode(entry.typeCode);
        card->SetRegister(Adp::FirmwareVersionRegister, entry.version);
        if (entry.typeCode == 88) {
            MapPowerMeter(*card);
        }
        configuration.SetCard(SlotOrder::IndexOf(slot), card);
        slot += model->slotSpan;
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
