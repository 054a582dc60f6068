#pragma once

// Shared pieces of the robustness tests: a small node whose transfers succeed often enough under
// line faults, two value sets to write alternately, a comparison of two configurations, the
// transfer command as the main dialog runs it, and the scale of a run from the environment (the
// short runs of CI by default, the long runs by setting the variables).

#include "cardmodel/CCOMCardType.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CIOCardType.h"
#include "comm/CommFixture.h"
#include "simulator/SimNodeFromConfiguration.h"
#include "transfer/CDownloadThread.h"
#include "transfer/CUploadThread.h"

#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <memory>

namespace robust {

inline bool SetUp(const QTemporaryDir& dir) {
    if (!commtest::SetUpEnvironment(dir)) {
        return false;
    }
    CResourceManager::GetResourceDatabase().Load(QStringLiteral("TestTransfer.lng"));
    return !CResourceManager::GetResourceDatabase().GetMessageText(QStringLiteral("downloaderr")).isEmpty();
}

// A number from the environment, or the default when it is unset or not a positive number.
inline int Scale(const char* variable, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(variable, &ok);
    return ok && value > 0 ? value : fallback;
}

// The node of the fault runs: the communication card, an analog input card set by software (its
// parameters are written) and a discrete card governed by its switches. Variant 0 and 1 differ in
// one written value of each card, so that every successful download changes the node.
inline CCardSlot FaultNode(int variant) {
    const CIOCardType io;
    CCardSlot node;
    node.Reset();
    node.SetCard(0, CCOMCardType().CreateByCode(0)); // VX-L10
    node.SetCard(SlotOrder::IndexOf(0), io.CreateByCode(56));
    node.SetCard(SlotOrder::IndexOf(3), io.CreateByCode(6));
    const CardRef analog = node.GetCard(0);
    analog->SetRegister(0, 1);
    analog->SetValueText(analog->FindDescriptor(26),
                         variant == 0 ? QStringLiteral("1.2345") : QStringLiteral("0.9876"));
    const CardRef discrete = node.GetCard(3);
    discrete->SetValue(discrete->FindDescriptor(29), variant == 0 ? 9 : 5);
    const CardRef com = node.GetCard(63);
    com->SetValueText(com->FindDescriptor(10), variant == 0 ? QStringLiteral("2.5") : QStringLiteral("3.5"));
    return node;
}

// Makes the simulator's node carry the configuration.
inline void Serve(NodeSimulator& simulator, const CCardSlot& configuration) {
    simulator.WithNode([&](SimNode& node) {
        BuildNodeFromConfiguration(node, configuration);
        node.SetLiveMotion(false);
        for (int slot = 0; slot < SimNode::SlotCount; ++slot) {
            const CardRef card = configuration.GetCard(slot);
            if (card && card->GetTypeCode() > 0) {
                node.SetDipSoftware(slot, card->GetRegister(0) == 1);
            }
        }
        return 0;
    });
}

inline TransferMask AllPositions() {
    return (TransferMask{1} << SlotOrder::Count) - 1;
}

// The mask the main dialog hands to a download: empty I/O slots are never written.
inline TransferMask DownloadMask(const CCardSlot& configuration) {
    TransferMask mask = AllPositions();
    for (int index = 1; index < SlotOrder::Count; ++index) {
        if (configuration.GetCardAt(index)->GetTypeCode() == 0) {
            mask &= ~(TransferMask{1} << index);
        }
    }
    return mask;
}

// Empty when both configurations carry the same cards with the same values (rows that only live
// on the device are left out); otherwise where they differ first.
inline QString Difference(const CCardSlot& expected, const CCardSlot& got) {
    for (int index = 0; index < SlotOrder::Count; ++index) {
        const CardRef e = expected.GetCardAt(index);
        const CardRef g = got.GetCardAt(index);
        if (e->GetModelName() != g->GetModelName()) {
            return QStringLiteral("position %1: %2 instead of %3")
                .arg(index)
                .arg(g->GetModelName(), e->GetModelName());
        }
        for (int row = 0; row < e->GetDescriptorCount(); ++row) {
            if (e->GetDescriptor(row).HasFlag(LiveOnly)) {
                continue;
            }
            if (e->GetValue(row) != g->GetValue(row)) {
                return QStringLiteral("position %1 row %2: %3 instead of %4")
                    .arg(index)
                    .arg(row)
                    .arg(g->GetValue(row))
                    .arg(e->GetValue(row));
            }
        }
    }
    return {};
}

// Which cards a configuration holds, and all their values: equal before and after means untouched.
inline QString Fingerprint(const CCardSlot& configuration) {
    QString text;
    for (int index = 0; index < SlotOrder::Count; ++index) {
        const CardRef card = configuration.GetCardAt(index);
        text += QStringLiteral("%1@%2:")
                    .arg(card->GetModelName())
                    .arg(reinterpret_cast<quintptr>(card.get()), 0, 16);
        for (int row = 0; row < card->GetDescriptorCount(); ++row) {
            text += QString::number(card->GetValue(row)) + QLatin1Char(',');
        }
        text += QLatin1Char(';');
    }
    return text;
}

inline bool AnyCardInSettingMode(NodeSimulator& simulator) {
    return simulator.WithNode([](SimNode& node) {
        bool on = node.IsComSettingMode() || node.IsAdapterSettingMode();
        for (int slot = 0; slot < SimNode::SlotCount; ++slot) {
            on = on || node.IsSettingMode(slot);
        }
        return on;
    });
}

// Waits until the simulator has answered everything sent to it (a delayed answer may still be
// going out after the tool gave up on it), at most timeoutMs. False when it is still busy.
inline bool WaitUntilQuiet(NodeSimulator& simulator, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    int lastCount = -1;
    qint64 stableSince = 0;
    while (clock.elapsed() < timeoutMs) {
        const int count = simulator.RequestCount();
        if (count != lastCount || simulator.IsAnswering()) {
            lastCount = count;
            stableSince = clock.elapsed();
        } else if (clock.elapsed() - stableSince >= 60) {
            return true;
        }
        QThread::msleep(5);
    }
    return false;
}

// A transfer command as the main dialog runs it: its own adapter link, the worker started and
// waited for, an upload taken over into the edited configuration only when it succeeded and was
// not cancelled, and the link destroyed at the end (which closes the port).
struct TransferCommand {
    bool download = false;
    TransferMask mask = 0;
    std::unique_ptr<CADPCOMInterface> link;
    std::unique_ptr<CTransferThread> worker;

    // selection: the positions ticked in the slot list.
    TransferCommand(bool isDownload, const PortSettings& settings, CCardSlot& edited,
                    TransferMask selection = AllPositions())
        : download(isDownload), mask(selection & (isDownload ? DownloadMask(edited) : AllPositions())),
          link(std::make_unique<CADPCOMInterface>()) {
        link->SetSettings(settings);
        if (download) {
            worker = std::make_unique<CDownloadThread>(*link, edited, mask);
        } else {
            worker = std::make_unique<CUploadThread>(*link, mask);
        }
    }
    // Ends the command: takes an upload over and closes the port.
    void Finish(CCardSlot& edited) {
        worker->Join();
        if (!download && !worker->GetFailure() && !worker->IsCancelled()) {
            edited.CopySelected(worker->Slots(), mask);
        }
        worker.reset();
        link.reset();
    }
};

// Reads the whole node through a clean line.
inline std::optional<CCardSlot> ReadBack(const PortSettings& settings, QString& failure) {
    CCardSlot node;
    node.Reset();
    CADPCOMInterface link;
    link.SetSettings(settings);
    try {
        link.Connect();
        CProgressCounter counter;
        node.UploadNode(link, counter, AllPositions());
        link.Disconnect();
    } catch (const CPrivateException& error) {
        failure = error.message();
        return std::nullopt;
    }
    return node;
}

} // namespace robust
