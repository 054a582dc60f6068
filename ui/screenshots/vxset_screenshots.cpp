// vxset-screenshots: pictures of the configuration tool's windows for the documentation and for
// checking the look without a display. Runs the real windows offscreen against the simulator's
// demo node in this process and saves PNG files of the main window after an upload, the progress
// window during the upload, the communication trace of the upload (English and Japanese) and the
// monitor window with the live node (its upper and lower rows).
//
//   QT_QPA_PLATFORM=offscreen vxset-screenshots <folder>
#include "cardmodel/CCardInterface.h"
#include "foundation/ProgramIdentity.h"
#include "simulator/NodeSimulator.h"
#include "ui/CMonitorDialog.h"
#include "ui/CMonitorListCtrl.h"
#include "ui/CProgressDialog.h"
#include "ui/CSlotList.h"
#include "ui/CTraceWindow.h"
#include "ui/CVXSETApp.h"
#include "ui/SETDlg.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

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

// The communication trace window with the frames of the upload, in English and in Japanese
// (trace-en.png, trace-ja.png); the main window's language is put back afterwards.
int SaveTracePictures(SETDlg& dialog, const QString& folder) {
    const QString language = dialog.Settings().GetLanguageFile();
    dialog.ShowTraceWindow();
    CTraceWindow* window = dialog.TraceWindow();
    window->resize(1000, 440);
    int failures = 0;
    const std::pair<const char*, const char*> languages[] = {{"English.lng", "en"}, {"Japanese.lng", "ja"}};
    for (const auto& [file, suffix] : languages) {
        dialog.ChangeLanguage(QString::fromLatin1(file));
        window->Refresh();
        QApplication::processEvents();
        failures += Save(window, folder + QStringLiteral("/trace-%1.png").arg(QLatin1String(suffix))) ? 0 : 1;
    }
    dialog.ChangeLanguage(language);
    window->close();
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
            failures += SaveTracePictures(dialog, folder);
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
    simulator.Stop();
    return failures == 0 ? 0 : 1;
}
