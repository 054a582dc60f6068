// vxset-screenshots: pictures of the configuration tool's windows for the documentation and for
// checking the look without a display. Runs the real windows offscreen against the simulator's
// demo node in this process and saves PNG files, in English (-en) and Japanese (-ja), of the main
// window after an upload, the progress window during the upload, the communication trace of the
// upload, the monitor window with the live node (its upper and lower rows), the language
// preference, the about boxes, the bit and slot-set editors, the launcher, the compare view and the
// first page of the commissioning report, and the messages that say what happened (status line,
// stopped download, port and file causes, closing the monitor with the loop test on).
//
//   QT_QPA_PLATFORM=offscreen vxset-screenshots <folder>
#include "cardmodel/CCardInterface.h"
#include "comm/AdpProtocol.h"
#include "comm/CADPCOMInterface.h"
#include "foundation/CAppSettings.h"
#include "foundation/ProgramIdentity.h"
#include "launcher/CTOOLDECKDlg.h"
#include "report/CCommissioningReport.h"
#include "report/CReportDocument.h"
#include "simulator/NodeSimulator.h"
#include "ui/CAboutDlg.h"
#include "ui/CEditDO16.h"
#include "ui/CEditDO32.h"
#include "ui/CEditDO4.h"
#include "ui/CEditDO8.h"
#include "ui/CEditScanMap.h"
#include "ui/CMessageBox.h"
#include "ui/CMonitorDialog.h"
#include "ui/CMonitorListCtrl.h"
#include "ui/CPreferencesDialog.h"
#include "ui/CProgressDialog.h"
#include "ui/CSlotList.h"
#include "ui/CTraceWindow.h"
#include "ui/CVXSETApp.h"
#include "ui/SETDlg.h"

#include <QCheckBox>
#include <QDateTime>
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

// The communication trace window with the frames of the upload (trace-en.png, trace-ja.png).
int SaveTracePicture(SETDlg& dialog, const QString& folder, const QString& suffix) {
    dialog.ShowTraceWindow();
    CTraceWindow* window = dialog.TraceWindow();
    window->resize(1000, 440);
    window->Refresh();
    QApplication::processEvents();
    const int failures =
        Save(window, folder + QStringLiteral("/trace") + suffix + QStringLiteral(".png")) ? 0 : 1;
    window->close();
    return failures;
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

// The progress window during an upload, the main window with the node's cards (and the grid of
// a card of each family), and the monitor window at its default size with the live node.
int MainAndMonitorPictures(NodeSimulator& simulator, const QString& folder, const QString& suffix) {
    int failures = 0;
    SETDlg dialog;

    // 1. The progress window while the upload runs, then the main window with the node's cards.
    OnNextModal<CProgressDialog>([&](CProgressDialog* progress) {
        When([progress] { return progress->Bar()->value() > 2500; },
             [&, progress] {
                 failures +=
                     Save(progress, folder + QStringLiteral("/progress") + suffix + QStringLiteral(".png"))
                         ? 0
                         : 1;
             });
    });
    QTimer::singleShot(0, &dialog, [&] {
        dialog.OnUpload();
        simulator.SetAnswerDelay(0);
        // The analog input in slot 0 with its parameters.
        dialog.SlotList()->SelectRow(SlotOrder::IndexOf(0));
        QTimer::singleShot(200, &dialog, [&] {
            failures +=
                Save(&dialog, folder + QStringLiteral("/main") + suffix + QStringLiteral(".png")) ? 0 : 1;
            failures += SaveTracePicture(dialog, folder, suffix);
            // The grid with a card of each further family: communication card, discrete output,
            // temperature controller, power meter.
            for (const int slot : {63, 9, 16, 24}) {
                dialog.SlotList()->SelectRow(SlotOrder::IndexOf(slot));
                failures += Save(&dialog, folder + QStringLiteral("/main-slot%1").arg(slot) + suffix +
                                              QStringLiteral(".png"))
                                ? 0
                                : 1;
            }
            dialog.SlotList()->SelectRow(SlotOrder::IndexOf(0));
            // 2. The monitor window once it has read the whole node, with the grid of slot 0.
            OnNextModal<CMonitorDialog>([&](CMonitorDialog* monitor) {
                When(
                    [monitor] {
                        const CardRef last = monitor->List()->Slots().GetCard(24);
                        return last && last->IsStatusValid();
                    },
                    [&, monitor] {
                        monitor->List()->selectRow(SlotOrder::IndexOf(0));
                        QTimer::singleShot(400, monitor, [&, monitor] {
                            failures += Save(monitor, folder + QStringLiteral("/monitor") + suffix +
                                                          QStringLiteral(".png"))
                                            ? 0
                                            : 1;
                            // The lower rows: the temperature controller's lamps and the power meter.
                            monitor->List()->scrollToBottom();
                            QTimer::singleShot(200, monitor, [&, monitor] {
                                failures += Save(monitor, folder + QStringLiteral("/monitor-lower") + suffix +
                                                              QStringLiteral(".png"))
                                                ? 0
                                                : 1;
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

    // 3. The messages that say what happened, then (once, in both languages) compare with the node
    // and the report.
    dialog.show();
    failures += MessagePictures(dialog, simulator, folder, suffix.mid(1));
    if (suffix == QLatin1String("-en")) {
        failures += CompareAndReport(dialog, simulator, folder);
    }
    dialog.close();
    return failures;
}

// The language preference, the about box and the bit and slot-set editors.
int SmallWindowPictures(const QString& folder, const QString& suffix) {
    int failures = 0;
    auto save = [&](QWidget* window, const char* name) {
        window->show();
        failures +=
            Save(window, folder + u'/' + QLatin1String(name) + suffix + QStringLiteral(".png")) ? 0 : 1;
    };
    {
        CAboutDlg about;
        save(&about, "about");
    }
    {
        CPreferencesDialog preferences;
        OnNextModal<CPreferencesDialog>([&](CPreferencesDialog* shown) {
            save(shown, "preferences");
            shown->reject();
        });
        CAppSettings settings;
        settings.Load();
        preferences.ChooseLanguage(settings);
    }
    CEditDO4 four(nullptr);
    CEditDO8 eight(nullptr);
    CEditDO16 sixteen(nullptr);
    CEditDO32 thirtyTwo(nullptr);
    CEditScanMap scanMap(nullptr);
    const std::pair<CEditBits*, const char*> editors[] = {{&four, "bits4"},
                                                          {&eight, "bits8"},
                                                          {&sixteen, "bits16"},
                                                          {&thirtyTwo, "bits32"},
                                                          {&scanMap, "slotset"}};
    for (const auto& [editor, name] : editors) {
        editor->show();
        editor->setFocus();
        QApplication::processEvents();
        save(editor, name);
    }
    return failures;
}

// The launcher with the configuration tool shown, and its about box.
int LauncherPictures(const QString& folder, const QString& language, const QString& suffix) {
    ProgramIdentity launcher = ProgramIdentity::Launcher();
    launcher.moduleDirectory = QStringLiteral(VX_LAUNCHER_LANGUAGE_DIR);
    ProgramIdentity::Set(launcher);
    QSettings(QSettings::UserScope, QStringLiteral("NORVEL"), QStringLiteral("TOOLDECK"))
        .setValue(QStringLiteral("Settings/DisplayLanguage"), language);
    int failures = 0;
    CTOOLDECKDlg dialog;
    if (!dialog.Initialize()) {
        return 1;
    }
    dialog.OnCommand(CTOOLDECKDlg::StandardToolTable()[7].buttonId);
    dialog.show();
    failures += Save(&dialog, folder + QStringLiteral("/launcher") + suffix + QStringLiteral(".png")) ? 0 : 1;
    CAboutDlg about;
    about.show();
    failures +=
        Save(&about, folder + QStringLiteral("/launcher-about") + suffix + QStringLiteral(".png")) ? 0 : 1;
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
    for (const auto& [file, suffix] : {std::pair{"English.lng", "-en"}, std::pair{"Japanese.lng", "-ja"}}) {
        QSettings(QSettings::UserScope, QStringLiteral("NORVEL"), QStringLiteral("TOOLDECK"))
            .setValue(QStringLiteral("Settings/DisplayLanguage"), QString::fromLatin1(file));
        QSettings(QSettings::UserScope, QStringLiteral("NORVEL"), QStringLiteral("VXSET")).remove(QString());
        simulator.SetAnswerDelay(8);
        failures += MainAndMonitorPictures(simulator, folder, QString::fromLatin1(suffix));
        failures += SmallWindowPictures(folder, QString::fromLatin1(suffix));
        failures += LauncherPictures(folder, QString::fromLatin1(file), QString::fromLatin1(suffix));
        ProgramIdentity::Set(identity);
    }
    simulator.Stop();
    return failures == 0 ? 0 : 1;
}
