#pragma once

// Shared set-up of the device communication and simulator tests: a private runtime folder (so that
// simulators of other tests running at the same time do not appear in the port list), private
// settings, the language fixture, and an in-process simulated node on a real pseudo-terminal.

#include "comm/CADPCOMInterface.h"
#include "comm/PortSettings.h"
#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"
#include "simulator/NodeSimulator.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace commtest {

// A runtime folder (where simulated nodes leave their links) and settings of the test's own below
// dir, so that a test never touches the real user's. Call once from initTestCase with a directory
// that lives as long as the test.
inline bool SetUpPrivateFolders(const QTemporaryDir& dir) {
    const QString runtime = dir.path() + QStringLiteral("/runtime");
    if (!QDir().mkpath(runtime)) {
        return false;
    }
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString settings = dir.path() + QStringLiteral("/settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                       settings + QStringLiteral("/machine"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, settings + QStringLiteral("/machine"));
    return true;
}

// The private folders, and the test's language file of the link's messages.
inline bool SetUpEnvironment(const QTemporaryDir& dir) {
    if (!SetUpPrivateFolders(dir)) {
        return false;
    }
    ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = QStringLiteral(VX_TEST_DATA_DIR "/lang");
    ProgramIdentity::Set(identity);
    CResourceDatabase& db = CResourceManager::GetResourceDatabase();
    db.CreateEmpty();
    db.Load(QStringLiteral("CommVXSET.lng"));
    return !db.GetMessageText(QStringLiteral("adpcom.comfail")).isEmpty();
}

inline QString Text(const QString& key, const std::vector<InsertArg>& args = {}) {
    return CResourceManager::FormatMessageText(key, args);
}

// The text a transaction fails with: "adpcom.comfail" around the inner text.
inline QString ComFail(const QString& operation, int address, int number, int count, const QString& inner) {
    return Text(QStringLiteral("adpcom.comfail"),
                {operation, static_cast<long long>(address), static_cast<long long>(number),
                 static_cast<long long>(count), inner});
}

inline QByteArray Bytes(const char* hex) {
    return QByteArray::fromHex(QByteArray(hex));
}

// A simulated node on its own thread with the demo node (live values still) and a port settings
// record that reaches it through its runtime link.
class SimulatedNode {
public:
    explicit SimulatedNode(SimOptions options = {}, const QString& label = QStringLiteral("testnode")) {
        if (options.label.isEmpty()) {
            options.label = label;
        }
        simulator = std::make_unique<NodeSimulator>(options);
        simulator->WithNode([](SimNode& node) {
            BuildDemoNode(node);
            node.SetLiveMotion(false);
            return 0;
        });
        ok = simulator->Open();
        if (ok) {
            simulator->Start();
        }
    }
    ~SimulatedNode() { simulator->Stop(); }

    PortSettings Settings() const {
        PortSettings settings;
        settings.portName = simulator->LinkPath().isEmpty() ? simulator->DevicePath() : simulator->LinkPath();
        settings.portDisplayName = simulator->Label();
        return settings;
    }
    NodeSimulator& operator*() { return *simulator; }
    NodeSimulator* operator->() { return simulator.get(); }

    bool ok = false;
    std::unique_ptr<NodeSimulator> simulator;
};

} // namespace commtest
