#pragma once

// A simulated node on a real pseudo-terminal that carries the cards of a configuration, and an
// adapter link that reaches it.

#include "cardmodel/CCOMCardType.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CIOCardType.h"
#include "comm/AdpProtocol.h"
#include "comm/CommFixture.h"
#include "simulator/SimNodeFromConfiguration.h"

#include <atomic>
#include <functional>
#include <memory>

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

// Stops a download at the first parameter write to a slot (a register write other than the
// setting-mode switch): that card is then partly written. The request gets the adapter's failure
// status, or, with silence, no answer at all (stopped() is called first, e.g. to cancel).
inline void StopAtParameterWrite(commtest::SimulatedNode& simulated, int slot, bool silence,
                                 std::function<void()> stopped = {}) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    simulated->SetAnswerOverride([=](const QByteArray& request) -> std::optional<QByteArray> {
        const bool parameterWrite = request.size() >= 4 &&
                                    static_cast<unsigned char>(request.at(0)) == slot &&
                                    static_cast<unsigned char>(request.at(1)) == Adp::WriteFunction &&
                                    static_cast<unsigned char>(request.at(2)) != Adp::SettingModeRegister;
        if (!parameterWrite || done->exchange(true)) {
            return std::nullopt;
        }
        if (stopped) {
            stopped();
        }
        if (silence) {
            return QByteArray();
        }
        return CADPCOMInterface::BuildFrame(QByteArray{static_cast<char>(slot), char(0x05)});
    });
}

} // namespace transfertest
