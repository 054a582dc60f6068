// vxset-screenshots: pictures of the configuration tool's windows for the documentation and for
// checking the look without a display. Runs the real windows offscreen against the simulator's
// demo node in this process and saves PNG files of the main window after an upload, the progress
// window during the upload and the monitor window with the live node (its upper and lower rows),
// then the messages that say what happened (status line, stopped download, port and file causes,
// closing the monitor with the loop test on) in English (-en) and Japanese (-ja).
//
//   QT_QPA_PLATFORM=offscreen vxset-screenshots <folder>
#include "cardmodel/CCardInterface.h"
#include "comm/AdpProtocol.h"
#include "comm/CADPCOMInterface.h"
#include "foundation/ProgramIdentity.h"
#include "simulator/NodeSimulator.h"
#include "ui/CMessageBox.h"
#include "ui/CMonitorDialog.h"
#include "ui/CMonitorListCtrl.h"
#include "ui/CProgressDialog.h"
#include "ui/CSlotList.h"
#include "ui/CVXSETApp.h"
#include "ui/SETDlg.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

bool Save(QWidget* window, const QString& path) {
    const bool saved = window->grab().save(path);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
    return saved;
}

// Calls action on the next modal window of type T, from that window's own loop.
template <class T> void OnNextModal(std::function<void(T*)> action) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(window);
        }
    });
    timer->start(10);
}

// Calls action once condition holds, checking every 20 ms for at most limitMs.
void When(std::function<bool()> condition, std::function<void()> action, int limitMs = 60000) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (condition() || clock->elapsed() > limitMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            action();
        }
    });
    timer->start(20);
}

// Pictures of the messages that say what happened, in the language loaded now (suffix "en" or
// "ja"): the status line after a download, a download stopped by the adapter, the causes of a port
// that does not open, a file that does not exist, and the question on closing the monitor with the
// loop test on.
int MessagePictures(SETDlg& dialog, NodeSimulator& simulator, const QString& folder, const QString& suffix) {
    int failures = 0;
    auto saveNextBox = [&failures, &folder, &suffix](const QString& name) {
        const QString path = folder + u'/' + name + u'-' + suffix + QStringLiteral(".png");
        OnNextModal<QMessageBox>([&failures, path](QMessageBox* box) {
            QTimer::singleShot(100, box, [&failures, path, box] {
                failures += Save(box, path) ? 0 : 1;
                box->done(0);
            });
        });
    };
    dialog.OnDownload();
    failures +=
        Save(&dialog, folder + QStringLiteral("/status-line-") + suffix + QStringLiteral(".png")) ? 0 : 1;

    // The adapter refuses the first parameter write to the third I/O card.
    int stopSlot = -1;
    for (int index = 1, cards = 0; index < SlotOrder::Count && stopSlot < 0; ++index) {
        const CardRef card = dialog.Slots().GetCardAt(index);
        if (card && card->GetTypeCode() != 0 && ++cards == 3) {
            stopSlot = SlotOrder::SlotAt(index);
        }
    }
    auto stopped = std::make_shared<bool>(false);
    simulator.SetAnswerOverride([stopSlot, stopped](const QByteArray& request) -> std::optional<QByteArray> {
        if (*stopped || request.size() < 4 || static_cast<unsigned char>(request.at(0)) != stopSlot ||
            static_cast<unsigned char>(request.at(1)) != Adp::WriteFunction ||
            static_cast<unsigned char>(request.at(2)) == Adp::SettingModeRegister) {
            return std::nullopt;
        }
        *stopped = true;
        return CADPCOMInterface::BuildFrame(QByteArray{static_cast<char>(stopSlot), char(0x05)});
    });
    saveNextBox(QStringLiteral("download-stopped"));
    dialog.OnDownload();
    simulator.SetAnswerOverride(nullptr);

    const std::vector<InsertArg> port = {QStringLiteral("USB Serial (ttyUSB0)"),
                                         QStringLiteral("/dev/serial/by-id/usb-Adapter_A1-if00-port0"),
                                         QStringLiteral("dialout")};
    for (const char* key : {"serio.notfound", "serio.noaccess", "serio.busy", "serio.lost"}) {
        saveNextBox(QStringLiteral("port-") + QString::fromLatin1(key).mid(6));
        CMessageBox::Error(&dialog, CResourceManager::FormatMessageText(QString::fromLatin1(key), port));
    }
    saveNextBox(QStringLiteral("file-missing"));
    dialog.OpenFile(QDir::homePath() + QStringLiteral("/node-7.set"));
    saveNextBox(QStringLiteral("looptest-close"));
    CMonitorDialog::AskCloseWithLoopTestOn(&dialog);
    return failures;
}

} // namespace

int main(int argc, char** argv) {
    // A private runtime folder and profile: only this program's simulated node is listed, and the
    // user's settings are neither read nor changed.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        return 1;
    }
    QDir().mkpath(scratch.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(scratch.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(scratch.filePath(QStringLiteral("runtime"))));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       scratch.filePath(QStringLiteral("settings")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                       scratch.filePath(QStringLiteral("machine")));

    CVXSETApp app(argc, argv);
    ProgramIdentity identity = ProgramIdentity::Current();
    identity.moduleDirectory = QStringLiteral(VX_LANGUAGE_DIR);
    ProgramIdentity::Set(identity);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(folder);

    SimOptions options;
    options.label = QStringLiteral("vxnode-sim");
    options.answerDelayMs = 8; // slow enough that the progress window is seen working
    NodeSimulator simulator(options);
    simulator.WithNode([](SimNode& node) {
        BuildDemoNode(node);
        node.SetLiveMotion(true);
        return 0;
    });
    if (!simulator.Open()) {
        std::fprintf(stderr, "vxset-screenshots: %s\n", qPrintable(simulator.ErrorText()));
        return 1;
    }
    simulator.Start();

    int failures = 0;
    SETDlg dialog;
    dialog.resize(dialog.size().expandedTo(QSize(900, 620)));

    // 1. The progress window while the upload runs, then the main window with the node's cards.
    OnNextModal<CProgressDialog>([&](CProgressDialog* progress) {
        When([progress] { return progress->Bar()->value() > 2500; },
             [&, progress] { failures += Save(progress, folder + QStringLiteral("/progress.png")) ? 0 : 1; });
    });
    QTimer::singleShot(0, &dialog, [&] {
        dialog.OnUpload();
        simulator.SetAnswerDelay(0);
        // The analog input in slot 0 with its parameters.
        dialog.SlotList()->SelectRow(SlotOrder::IndexOf(0));
        QTimer::singleShot(200, &dialog, [&] {
            failures += Save(&dialog, folder + QStringLiteral("/main.png")) ? 0 : 1;
            // 2. The monitor window once it has read the whole node, with the grid of slot 0.
            OnNextModal<CMonitorDialog>([&](CMonitorDialog* monitor) {
                monitor->resize(1100, 760);
                When(
                    [monitor] {
                        const CardRef last = monitor->List()->Slots().GetCard(24);
                        return last && last->IsStatusValid();
                    },
                    [&, monitor] {
                        monitor->List()->selectRow(SlotOrder::IndexOf(0));
                        QTimer::singleShot(400, monitor, [&, monitor] {
                            failures += Save(monitor, folder + QStringLiteral("/monitor.png")) ? 0 : 1;
                            // The lower rows: the temperature controller's lamps and the power meter.
                            monitor->List()->scrollToBottom();
                            QTimer::singleShot(200, monitor, [&, monitor] {
                                failures +=
                                    Save(monitor, folder + QStringLiteral("/monitor-lower.png")) ? 0 : 1;
                                monitor->reject();
                            });
                        });
                    });
            });
            dialog.OnMonitor();
            dialog.close();
        });
    });
    dialog.exec();

    // 3. The messages that say what happened, in both languages.
    dialog.show();
    failures += MessagePictures(dialog, simulator, folder, QStringLiteral("en"));
    dialog.ChangeLanguage(QStringLiteral("Japanese.lng"));
    failures += MessagePictures(dialog, simulator, folder, QStringLiteral("ja"));
    dialog.close();
    simulator.Stop();
    return failures == 0 ? 0 : 1;
}
