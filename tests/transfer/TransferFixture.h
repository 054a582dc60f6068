#pragma once

// A simulated node on a real pseudo-terminal that carries the cards of a configuration, and an
// adapter link that reaches it.

#include "cardmodel/CCOMCardType.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CIOCardType.h"
#include "comm/CommFixture.h"
#include "simulator/SimNodeFromConfiguration.h"

namespace transfertest {

inline bool SetUp(const QTemporaryDir& dir) {
    if (!commtest::SetUpEnvironment(dir)) {
        return false;
    }
    CResourceManager::GetResourceDatabase().Load(QStringLiteral("TestTransfer.lng"));
    return !CResourceManager::GetResourceDatabase().GetMessageText(QStringLiteral("downloaderr")).isEmpty();
}

// A configuration with cards of several families, wide cards among them.
inline CCardSlot SampleConfiguration() {
    const CIOCardType io;
    CCardSlot node;
    node.Reset();
    node.SetCard(0, CCOMCardType().CreateByCode(0)); // VX-L10
    const std::pair<int, int> cards[] = {{0, 56}, {2, 5},   {3, 6},  {4, 43},
                                         {8, 80}, {16, 88}, {24, 1}, {25, 220}};
    for (const auto& [slot, code] : cards) {
        node.SetCard(SlotOrder::IndexOf(slot), io.CreateByCode(code));
    }
    return node;
}

// Builds the simulator's node from a configuration.
inline void Serve(commtest::SimulatedNode& simulated, const CCardSlot& configuration) {
    simulated->WithNode([&](SimNode& node) {
        BuildNodeFromConfiguration(node, configuration);
        node.SetLiveMotion(false);
        return 0;
    });
}

inline TransferMask AllPositions() {
    return (TransferMask{1} << SlotOrder::Count) - 1;
}

} // namespace transfertest
