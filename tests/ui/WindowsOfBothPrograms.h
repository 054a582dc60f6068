#pragma once

// Shared set-up of the tests that look at every window of both programs in each shipped language:
// the programs' real language files, private settings and runtime folder, and the monitor window
// running against the simulator's demo node.

#include "cardmodel/CCardInterface.h"
#include "comm/CADPCOMInterface.h"
#include "comm/CommFixture.h"
#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"
#include "ui/CMessageBox.h"
#include "ui/CMonitorDialog.h"
#include "ui/CMonitorListCtrl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace windowstest {

constexpr int CycleTimeoutMs = 30000;
// The last card of the demo node.
constexpr int DemoLastSlot = 24;

// Private settings and runtime folder for the whole test; message boxes are recorded.
class Environment {
public:
    bool SetUp() {
        if (!m_dir.isValid()) {
            return false;
        }
        // Private runtime folder and settings.
        if (!commtest::SetUpPrivateFolders(m_dir)) {
            return false;
        }
        RecordMessages();
        return true;
    }
    // Message boxes are recorded instead of shown; questions are answered yes.
    void RecordMessages() {
        CMessageBox::SetHandler([this](CMessageBox::Kind, const QString& text) { messages.append(text); });
        CMessageBox::SetQuestionHandler([](CMessageBox::Icon, const QString&, bool) { return true; });
    }
    ~Environment() {
        CMessageBox::SetHandler({});
        CMessageBox::SetQuestionHandler({});
    }
    QStringList messages;

private:
    QTemporaryDir m_dir;
};

// Makes the configuration tool (or the launcher) the running program, with the language file
// chosen in the settings and loaded.
inline bool UseLanguage(bool launcher, const QString& file) {
    ProgramIdentity identity = launcher ? ProgramIdentity::Launcher() : ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = launcher ? QStringLiteral(VX_SOURCE_DIR "/resources/TOOLDECK")
                                        : QStringLiteral(VX_SOURCE_DIR "/resources/VXSET");
    ProgramIdentity::Set(identity);
    QSettings(QSettings::UserScope, QStringLiteral("NORVEL"), QStringLiteral("TOOLDECK"))
        .setValue(QStringLiteral("Settings/DisplayLanguage"), file);
    CResourceDatabase& texts = CResourceManager::GetResourceDatabase();
    texts.CreateEmpty();
    texts.Load(file);
    return !texts.GetMessageText(QStringLiteral("aboutbox")).isEmpty();
}

inline void AddLanguageRows() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("English.lng");
    QTest::newRow("Japanese") << QStringLiteral("Japanese.lng");
}

// The monitor window at its default size on the demo node, once a whole cycle has read every card.
struct DemoMonitor {
    DemoMonitor() {
        if (!node.ok) {
            return;
        }
        link.SetSettings(node.Settings());
        dialog.Start(link);
        dialog.show();
    }
    bool WaitForCycle() {
        QElapsedTimer timer;
        timer.start();
        while (node.ok && timer.elapsed() < CycleTimeoutMs) {
            const CardRef last = dialog.List()->Slots().GetCard(DemoLastSlot);
            if (last && last->GetTypeCode() != 0 && last->IsStatusValid()) {
                return true;
            }
            QTest::qWait(20);
        }
        return false;
    }

    commtest::SimulatedNode node;
    CADPCOMInterface link;
    CMonitorDialog dialog;
};

} // namespace windowstest
