// vxset-screenshots: pictures of the configuration tool's windows for the documentation and for
// checking the look without a display. Runs the real windows offscreen against the simulator's
// demo node in this process and saves PNG files of the main window after an upload, the progress
// window during the upload and the monitor window with the live node (its upper and lower rows),
// and in English and Japanese the compare view and the first page of the commissioning report.
//
//   QT_QPA_PLATFORM=offscreen vxset-screenshots <folder>
#include "cardmodel/CCardInterface.h"
#include "foundation/ProgramIdentity.h"
#include "report/CCommissioningReport.h"
#include "report/CReportDocument.h"
#include "simulator/NodeSimulator.h"
#include "ui/CMessageBox.h"
#include "ui/CMonitorDialog.h"
#include "ui/CMonitorListCtrl.h"
#include "ui/CProgressDialog.h"
#include "ui/CSlotList.h"
#include "ui/CVXSETApp.h"
#include "ui/SETDlg.h"

#include <QCheckBox>
#include <QDateTime>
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

// The compare view and the first report page in each language: the configuration read from the
// node (held still, so that only the changes below differ) with one parameter changed in slot 0 and
// another card chosen for slot 3, compared with the node again.
int CompareAndReport(SETDlg& dialog, NodeSimulator& simulator, const QString& folder) {
    int failures = 0;
    simulator.WithNode([](SimNode& node) {
        node.SetLiveMotion(false);
        return 0;
    });
    dialog.OnUpload();
    const CardRef card = dialog.Slots().GetCard(0);
    for (int index = 0; card && index < card->GetDescriptorCount(); ++index) {
        if (card->GetDescriptor(index).IsValueRow() && !card->IsLocked(index) &&
            card->GetDescriptor(index).type == ParameterType::Number16) {
            card->StepValue(index, 5);
            break;
        }
    }
    dialog.SlotList()->SelectRow(SlotOrder::IndexOf(3));
    dialog.PlaceCard(SETDlg::CardCommandBase + 2);
    for (const auto& [language, suffix] : {std::pair{"English.lng", "en"}, std::pair{"Japanese.lng", "ja"}}) {
        dialog.ChangeLanguage(QString::fromLatin1(language));
        dialog.OnCompare();
        dialog.SlotList()->SelectRow(SlotOrder::IndexOf(0));
        QApplication::processEvents();
        failures +=
            Save(&dialog, folder + QStringLiteral("/compare-%1.png").arg(QLatin1String(suffix))) ? 0 : 1;
        const CCommissioningReport report(dialog.Slots(), QStringLiteral("demo-node.set"),
                                          QDateTime::currentDateTime());
        const QString path = folder + QStringLiteral("/report-%1.png").arg(QLatin1String(suffix));
        const bool saved = CReportDocument(report).PageImage(1, 110).save(path);
        std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
        failures += saved ? 0 : 1;
    }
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

    // The configuration read from the node is not kept.
    CMessageBox::SetSaveQuestionHandler([](const QString&) { return CMessageBox::SaveChoice::Discard; });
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
            // 3. Compare with the node and the report, in both languages.
            failures += CompareAndReport(dialog, simulator, folder);
            dialog.close();
        });
    });
    dialog.exec();
    simulator.Stop();
    return failures == 0 ? 0 : 1;
}
