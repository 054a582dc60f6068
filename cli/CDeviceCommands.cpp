/*
 * Runs the device commands of the command line: listing ports, upload, download, compare, monitor
 * and loop-test. Each command that uses the link follows the same order. PrepareLink checks --port
 * and starts an optional trace, and ReadSlots builds the slot mask. After the local checks,
 * ResolveLinkPort turns the port text into a device path. A CLinkJob then runs connect, transfer
 * and disconnect, with a cancel action that calls RequestCancel on the link. When the job fails,
 * JobFailure and JobExitCode turn the failure into an exit code and a message.
 */
#include "cli/CDeviceCommands.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CConfigurationDiff.h"
#include "cardmodel/CDownloadOutcome.h"
#include "cli/CCliApplication.h"
#include "cli/CCommandLine.h"
#include "cli/CConfigurationView.h"
#include "cli/CConsole.h"
#include "cli/CLinkJob.h"
#include "cli/CMonitorView.h"
#include "cli/CSlotSelection.h"
#include "cli/CTerminalPrompter.h"
#include "cli/CTextTable.h"
#include "cli/CTraceWriter.h"
#include "comm/CADPCOMInterface.h"
#include "comm/PortList.h"
#include "foundation/CFileFailure.h"
#include "foundation/CPrivateException.h"
#include "transfer/CProgressCounter.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace {

// Installs a prompter for the time of one download and puts the previous one back.
class PrompterScope {
public:
    // The previous prompter is read in the member initializer before Install runs, so the
    // destructor can restore it on every return from Download, including early ones.
    explicit PrompterScope(std::shared_ptr<CQuestionPrompter> prompter)
        : m_previous(CQuestionPrompter::Installed()) {
        CQuestionPrompter::Install(std::move(prompter));
    }
    ~PrompterScope() { CQuestionPrompter::Install(m_previous); }
    PrompterScope(const PrompterScope&) = delete;
    PrompterScope& operator=(const PrompterScope&) = delete;

private:
    std::shared_ptr<CQuestionPrompter> m_previous;
};

} // namespace

CDeviceCommands::CDeviceCommands(CCliApplication& application) : m_application(application) {}

CDeviceCommands::~CDeviceCommands() = default;

CliExitCode CDeviceCommands::Run(const QString& command, const CCommandLine& line) {
    if (command == QLatin1String("ports")) {
        return Ports(line);
    }
    if (command == QLatin1String("upload")) {
        return Upload(line);
    }
    if (command == QLatin1String("download")) {
        return Download(line);
    }
    if (command == QLatin1String("compare")) {
        return Compare(line);
    }
    if (command == QLatin1String("monitor")) {
        return Monitor(line);
    }
    if (command == QLatin1String("loop-test")) {
        return LoopTest(line);
    }
    // Any command text that matches none of the six names above ends as a usage error that names
    // the command.
    return m_application.UsageError(QStringLiteral("cli.unknowncommand"), {command});
}

bool CDeviceCommands::ResolvePort(const QString& port, const PortList& list, QString& path,
                                  QString& displayName) {
    // Display names are tried before paths. If the text matches a display name of one row and the
    // path of another row, the display-name row wins.
    for (int row = 0; row < list.GetCount(); ++row) {
        if (list.GetPortDisplayName(row) == port) {
            path = list.GetPortPath(row);
            displayName = port;
            return true;
        }
    }
    for (int row = 0; row < list.GetCount(); ++row) {
        if (list.GetPortPath(row) == port) {
            path = port;
            displayName = list.GetPortDisplayName(row);
            return true;
        }
    }
    // Never a guess below /dev: a name that is not in the list is a path from the current folder.
    const QFileInfo file(port);
    // The path is made absolute against the current folder. The answer depends only on whether the
    // file exists; what kind of file it is does not matter.
    path = file.absoluteFilePath();
    displayName = port;
    return file.exists();
}

QString CDeviceCommands::PortNotFound(const QString& port, const QString& path, const PortList& list) {
    CTextTable table(
        {FormatMessageText(QStringLiteral("cli.colpath")), FormatMessageText(QStringLiteral("cli.colname"))});
    for (int row = 0; row < list.GetCount(); ++row) {
        table.AddRow({list.GetPortPath(row), list.GetPortDisplayName(row)});
    }
    QString ports = table.ToText();
    // The trailing line ends of the table are cut so the port list sits cleanly inside the
    // cli.portnotfound message, which gets the given text, the resolved path and the list.
    while (ports.endsWith(QLatin1Char('\n'))) {
        ports.chop(1);
    }
    return FormatMessageText(QStringLiteral("cli.portnotfound"), {port, path, ports});
}

bool CDeviceCommands::PrepareLink(const CCommandLine& line, CADPCOMInterface& link, CliExitCode& code) {
    const QString port = line.Value(QStringLiteral("port"));
    if (!line.Has(QStringLiteral("port")) || port.isEmpty()) {
        code = m_application.UsageError(QStringLiteral("cli.missingoption"), {QStringLiteral("--port")});
        return false;
    }
    // Here both the path and the display name hold the raw text. ResolveLinkPort replaces them
    // later, once the local checks have passed.
    PortSettings settings = link.GetSettings();
    settings.portName = port;
    settings.portDisplayName = port;
    link.SetSettings(settings);
    if (line.Has(QStringLiteral("trace"))) {
        m_trace =
            std::make_unique<CTraceWriter>(m_application.Console(), line.Value(QStringLiteral("trace")));
        QString failure;
        // A trace that cannot start ends the command with the File exit code before any port is
        // opened; the writer is dropped so no half-started trace stays attached.
        if (!m_trace->Start(failure)) {
            m_trace.reset();
            code = m_application.Fail(CliExitCode::File, failure);
            return false;
        }
    }
    return true;
}

bool CDeviceCommands::ResolveLinkPort(CADPCOMInterface& link, CliExitCode& code, QString* failure) {
    PortSettings settings = link.GetSettings();
    const QString port = settings.portName;
    PortList list;
    list.BuildPortList();
    if (!ResolvePort(port, list, settings.portName, settings.portDisplayName)) {
        const QString message = PortNotFound(port, settings.portName, list);
        code = CliExitCode::Communication;
        // When the caller passes a failure string, the message is handed back instead of printed;
        // Download uses this so the message can still go into its JSON outcome. Without a string,
        // Fail reports it here. In both cases code is Communication.
        if (failure != nullptr) {
            *failure = message;
        } else {
            m_application.Fail(code, message);
        }
        return false;
    }
    link.SetSettings(settings);
    return true;
}

bool CDeviceCommands::ReadSlots(const CCommandLine& line, TransferMask& mask, CliExitCode& code) {
    // Without --slots the mask covers every slot. A list that ParseList rejects is a usage error
    // that quotes the list.
    mask = CSlotSelection::All;
    if (!line.Has(QStringLiteral("slots"))) {
        return true;
    }
    const QString list = line.Value(QStringLiteral("slots"));
    if (!CSlotSelection::ParseList(list, mask)) {
        code = m_application.UsageError(QStringLiteral("cli.badslotlist"), {list});
        return false;
    }
    return true;
}

CliExitCode CDeviceCommands::JobExitCode(const CLinkJob& job) {
    // A job that ended without a failure text counts as cancelled, the same as an explicit cancel.
    if (job.WasCancelled() || job.Failure().isEmpty()) {
        return CliExitCode::Cancelled;
    }
    if (job.WasUnexpected()) {
        return CliExitCode::Failure;
    }
    // A node that differs from the file, a question of the node answered No, a file: each by its
    // kind. A value that a card refuses while talking to the node came from the node. Everything
    // else on the link is a communication failure.
    const FailureKind kind = job.GetFailureKind();
    // ValueRefused is mapped to Communication before ExitCodeOf is asked. ExitCodeOf gets
    // Communication as its fallback for kinds it does not map.
    return kind == FailureKind::ValueRefused ? CliExitCode::Communication
                                             : ExitCodeOf(kind, CliExitCode::Communication);
}

CliExitCode CDeviceCommands::JobFailure(const CLinkJob& job) {
    if (job.WasCancelled() || job.Failure().isEmpty()) {
        return m_application.Fail(CliExitCode::Cancelled, FormatMessageText(QStringLiteral("cli.cancelled")));
    }
    return m_application.Fail(JobExitCode(job), job.Failure());
}

CliExitCode CDeviceCommands::Ports(const CCommandLine& line) {
    PortList list;
    list.BuildPortList();
    // With --json the rows go out as an array of objects with keys row, path and displayName; row
    // is the index in the port list. Otherwise the same path and name pairs are printed as a
    // table.
    if (line.Has(QStringLiteral("json"))) {
        QJsonArray ports;
        for (int row = 0; row < list.GetCount(); ++row) {
            QJsonObject port;
            port.insert(QStringLiteral("row"), row);
            port.insert(QStringLiteral("path"), list.GetPortPath(row));
            port.insert(QStringLiteral("displayName"), list.GetPortDisplayName(row));
            ports.append(port);
        }
        m_application.WriteJson(ports);
        return CliExitCode::Success;
    }
    CTextTable table(
        {FormatMessageText(QStringLiteral("cli.colpath")), FormatMessageText(QStringLiteral("cli.colname"))});
    for (int row = 0; row < list.GetCount(); ++row) {
        table.AddRow({list.GetPortPath(row), list.GetPortDisplayName(row)});
    }
    m_application.Console().Write(table.ToText());
    return CliExitCode::Success;
}

CliExitCode CDeviceCommands::Upload(const CCommandLine& line) {
    CliExitCode code = CliExitCode::Success;
    CADPCOMInterface link;
    TransferMask mask = 0;
    if (!PrepareLink(line, link, code) || !ReadSlots(line, mask, code)) {
        return code;
    }
    const QString output = line.Value(QStringLiteral("output"));
    const bool json = line.Has(QStringLiteral("json"));
    // Some output is required: a file, or JSON on the output stream, or both.
    if (output.isEmpty() && !json) {
        return m_application.UsageError(QStringLiteral("cli.nooutput"));
    }
    // A file that cannot be written fails now, not after minutes on the line.
    if (!output.isEmpty()) {
        const QString unwritable = CFileFailure::CheckWritable(output);
        if (!unwritable.isEmpty()) {
            return m_application.Fail(CliExitCode::File, unwritable);
        }
    }
    // The configuration that takes the uploaded slots: the existing file when only some slots are
    // read, as VXSET takes them into the configuration being edited.
    CCardSlot configuration;
    // The existing file is loaded only when --slots limits the upload and the output file already
    // exists; slots outside the mask then keep what the file held. In every other case the
    // configuration starts from Reset. A load failure ends with the File exit code.
    if (line.Has(QStringLiteral("slots")) && !output.isEmpty() && QFileInfo::exists(output)) {
        if (!m_application.LoadConfiguration(output, configuration)) {
            return CliExitCode::File;
        }
    } else {
        configuration.Reset();
    }

    CCardSlot uploaded;
    CProgressCounter counter;
    // The port is resolved only after the cheap local checks, so a usage or file error is reported
    // without scanning ports.
    if (!ResolveLinkPort(link, code)) {
        return code;
    }
    CLinkJob job(m_application.Console(), [&link] { link.RequestCancel(); });
    job.ShowProgress(&counter, FormatMessageText(QStringLiteral("uploading")));
    const bool done = job.Run([&] {
        link.Connect();
        uploaded.UploadNode(link, counter, mask);
        counter.Complete();
        link.Disconnect();
    });
    if (!done) {
        // A cancelled upload leaves the file as it was.
        if (job.WasCancelled() || job.Failure().isEmpty()) {
            return m_application.Fail(CliExitCode::Cancelled,
                                      FormatMessageText(QStringLiteral("cli.cancelled")) + u'\n' +
                                          FormatMessageText(QStringLiteral("cli.uploadcancelled")));
        }
        return JobFailure(job);
    }
    // Only the slots in the mask are copied from the upload, so a partial upload merges into the
    // loaded file.
    configuration.CopySelected(uploaded, mask);
    if (!output.isEmpty()) {
        if (!m_application.SaveConfiguration(output, configuration)) {
            return CliExitCode::File;
        }
    } else {
        // What the file would hold.
        configuration.FillUnconfigured();
    }
    if (json) {
        m_application.WriteJson(
            CConfigurationView::ToJson(configuration, QString::fromLatin1(CCardSlot::FileVersion)));
    }
    m_application.Console().Message(CDownloadOutcome::UploadFinishedLine(uploaded, mask));
    return CliExitCode::Success;
}

CliExitCode CDeviceCommands::Download(const CCommandLine& line) {
    CliExitCode code = CliExitCode::Success;
    CADPCOMInterface link;
    TransferMask mask = 0;
    if (!PrepareLink(line, link, code) || !ReadSlots(line, mask, code)) {
        return code;
    }
    const bool json = line.Has(QStringLiteral("json"));
    CCardSlot configuration;
    try {
        configuration.Load(line.Arguments()[0]);
    } catch (const CPrivateException& error) {
        // A file-kind failure already carries its own text. Any other kind is prefixed with the
        // path so the user sees which file failed.
        const QString message = error.kind() == FailureKind::File
                                    ? error.message()
                                    : QStringLiteral("%1: %2").arg(line.Arguments()[0], error.message());
        return FinishDownload(json, CliExitCode::File, QStringLiteral("failed"), CDownloadOutcome(), message);
    }
    // Empty I/O slots are never written.
    for (int position = 1; position < SlotOrder::Count; ++position) {
        const CardRef card = configuration.GetCardAt(position);
        if (!card || card->GetTypeCode() == 0) {
            mask &= ~(TransferMask(1) << position);
        }
    }
    CConsole& console = m_application.Console();
    // --yes answers every question with Yes. Without it, questions are asked when the input is a
    // terminal and refused when it is not, so a script never waits for an answer.
    const CTerminalPrompter::Mode mode = line.Has(QStringLiteral("yes")) ? CTerminalPrompter::Mode::AnswerYes
                                         : console.InputIsTerminal()     ? CTerminalPrompter::Mode::Ask
                                                                         : CTerminalPrompter::Mode::Refuse;
    const auto prompter = std::make_shared<CTerminalPrompter>(console, mode);
    const PrompterScope scope(prompter);

    const bool dryRun = line.Has(QStringLiteral("dry-run"));
    CDownloadOutcome outcome;
    // The plan is made before the port is resolved, so even a port failure reports the planned
    // slots in its JSON outcome.
    outcome.Plan(configuration, mask);
    CProgressCounter counter;
    QString portFailure;
    if (!ResolveLinkPort(link, code, &portFailure)) {
        return FinishDownload(json, code, QStringLiteral("failed"), outcome, portFailure);
    }
    CLinkJob job(console, [&link] { link.RequestCancel(); });
    job.ShowProgress(&counter, FormatMessageText(QStringLiteral("downloading")));
    const bool done = job.Run([&] {
        link.Connect();
        // A dry run only checks the node against the file and passes no outcome, so nothing is
        // recorded as written and no report is built below.
        if (dryRun) {
            configuration.CheckNode(link, counter, mask);
        } else {
            configuration.DownloadNode(link, counter, mask, &outcome);
        }
        counter.Complete();
        link.Disconnect();
    });
    if (done) {
        const QString message =
            dryRun ? FormatMessageText(QStringLiteral("cli.checkpassed")) : outcome.FinishedLine();
        return FinishDownload(json, CliExitCode::Success, QStringLiteral("ok"), outcome, message);
    }
    // What the node holds now: the cards written, the one being written, the ones not written.
    const QString report = dryRun ? QString() : outcome.Describe(configuration);
    auto withReport = [&report](const QString& text) {
        return report.isEmpty() ? text : text + QStringLiteral("\n") + report;
    };
    if (job.WasCancelled() || job.Failure().isEmpty()) {
        return FinishDownload(json, CliExitCode::Cancelled, QStringLiteral("cancelled"), outcome,
                              withReport(FormatMessageText(QStringLiteral("cli.cancelled"))));
    }
    // A question of the node answered No, a node that differs, a link failure: by the failure's kind.
    const CliExitCode failed = prompter->WasRefused() ? CliExitCode::Cancelled : JobExitCode(job);
    const QString result = failed == CliExitCode::Cancelled ? QStringLiteral("cancelled")
                           : failed == CliExitCode::Differs ? QStringLiteral("differs")
                                                            : QStringLiteral("failed");
    return FinishDownload(json, failed, result, outcome, withReport(job.Failure()));
}

QJsonObject CDeviceCommands::OutcomeJson(const QString& result, const CDownloadOutcome& outcome,
                                         const QString& message) {
    auto list = [](const std::vector<int>& positions) {
        QJsonArray array;
        for (const int slot : positions) {
            array.append(slot);
        }
        return array;
    };
    QJsonObject object;
    object.insert(QStringLiteral("result"), result);
    object.insert(QStringLiteral("written"), list(outcome.Written()));
    // "partial" is null when no card was being written at the end; otherwise it holds the slot
    // number from outcome.Partial().
    object.insert(QStringLiteral("partial"),
                  outcome.Partial() ? QJsonValue(*outcome.Partial()) : QJsonValue());
    object.insert(QStringLiteral("notWritten"), list(outcome.NotWritten()));
    object.insert(QStringLiteral("message"), message);
    return object;
}

CliExitCode CDeviceCommands::FinishDownload(bool json, CliExitCode code, const QString& result,
                                            const CDownloadOutcome& outcome, const QString& message) {
    // The JSON outcome is written for every result, success or failure, before the message goes to
    // the error stream.
    if (json) {
        m_application.WriteJson(OutcomeJson(result, outcome, message));
    }
    // Success sends the message as a plain line. Any other code goes through Fail, which receives
    // the code and the message.
    if (code == CliExitCode::Success) {
        m_application.Console().Message(message);
        return code;
    }
    return m_application.Fail(code, message);
}

CliExitCode CDeviceCommands::Compare(const CCommandLine& line) {
    CliExitCode code = CliExitCode::Success;
    CADPCOMInterface link;
    TransferMask mask = 0;
    if (!PrepareLink(line, link, code) || !ReadSlots(line, mask, code)) {
        return code;
    }
    CCardSlot file;
    if (!m_application.LoadConfiguration(line.Arguments()[0], file)) {
        return CliExitCode::File;
    }
    CCardSlot node;
    CProgressCounter counter;
    if (!ResolveLinkPort(link, code)) {
        return code;
    }
    CLinkJob job(m_application.Console(), [&link] { link.RequestCancel(); });
    job.ShowProgress(&counter, FormatMessageText(QStringLiteral("comparing")));
    const bool done = job.Run([&] {
        link.Connect();
        node.UploadNode(link, counter, mask);
        // Firmware versions are read for the same mask after the upload, while the link is still
        // connected.
        node.ReadFirmwareVersions(link, mask);
        counter.Complete();
        link.Disconnect();
    });
    if (!done) {
        return JobFailure(job);
    }
    const CConfigurationDiff diff = CConfigurationDiff::WithNode(file, node, mask);
    if (line.Has(QStringLiteral("json"))) {
        // JSON is written even when there are no differences, so a script always gets an array.
        // The text table appears only when something differs.
        m_application.WriteJson(diff.ToJson(QStringLiteral("file"), QStringLiteral("node")));
    } else if (!diff.IsEmpty()) {
        m_application.Console().Write(
            CConfigurationView::DiffTable(diff, FormatMessageText(QStringLiteral("cli.colfile")),
                                          FormatMessageText(QStringLiteral("cli.colnode"))));
    }
    // The exit code alone tells a script whether the file and the node match.
    return diff.IsEmpty() ? CliExitCode::Success : CliExitCode::Differs;
}

CliExitCode CDeviceCommands::Monitor(const CCommandLine& line) {
    CliExitCode code = CliExitCode::Success;
    CADPCOMInterface link;
    if (!PrepareLink(line, link, code)) {
        return code;
    }
    int count = 0;
    if (line.Has(QStringLiteral("count"))) {
        bool ok = false;
        const QString text = line.Value(QStringLiteral("count"));
        // A --count that is not a base-10 integer of at least 1 is a usage error. Without --count,
        // count stays 0 and the cycles run until the job is cancelled.
        count = text.toInt(&ok, 10);
        if (!ok || count < 1) {
            return m_application.UsageError(QStringLiteral("cli.badcount"), {text});
        }
    }
    const bool json = line.Has(QStringLiteral("json"));
    CConsole& console = m_application.Console();
    if (!ResolveLinkPort(link, code)) {
        return code;
    }
    CLinkJob job(console, [&link] { link.RequestCancel(); });
    const bool done = job.Run([&] {
        CCardSlot node;
        link.Connect();
        for (int cycle = 1; count == 0 || cycle <= count; ++cycle) {
            // One position per step; the scan index returns to 0 after the last position (or after a
            // slot that failed to answer).
            int start = 0;
            // The cancel check runs before every step, so a cancel takes effect after at most one
            // more position. Each cycle's output is written only after a full pass has brought the
            // scan index back to 0.
            do {
                if (job.WasCancelled()) {
                    return;
                }
                node.ScanStep(link, start);
                start = -1;
            } while (node.GetScanIndex() != 0);
            if (json) {
                m_application.WriteJson(CMonitorView::CycleJson(node, cycle), true);
            } else {
                // A blank line separates cycles in the text output; in JSON mode each cycle is
                // written through WriteJson with a second argument of true.
                console.Write((cycle > 1 ? QStringLiteral("\n") : QString()) + CMonitorView::CycleText(node));
            }
        }
        link.Disconnect();
    });
    if (done) {
        return CliExitCode::Success;
    }
    // Ctrl-C is the way to end a monitor without a count.
    if (job.WasCancelled() && count == 0) {
        return CliExitCode::Success;
    }
    return JobFailure(job);
}

CliExitCode CDeviceCommands::LoopTest(const CCommandLine& line) {
    CliExitCode code = CliExitCode::Success;
    CADPCOMInterface link;
    if (!PrepareLink(line, link, code)) {
        return code;
    }
    const QString word = line.Arguments()[0];
    // Only the exact words "on" and "off" are accepted, and the check is case-sensitive.
    if (word != QLatin1String("on") && word != QLatin1String("off")) {
        return m_application.UsageError(QStringLiteral("cli.badswitch"), {word});
    }
    const bool on = word == QLatin1String("on");
    CCardSlot node;
    if (!ResolveLinkPort(link, code)) {
        return code;
    }
    CLinkJob job(m_application.Console(), [&link] { link.RequestCancel(); });
    const bool done = job.Run([&] {
        link.Connect();
        node.SetLoopTest(link, on);
        link.Disconnect();
    });
    if (!done) {
        return JobFailure(job);
    }
    // The state reported is the one the node holds after the switch, not the one that was asked
    // for. It is printed first; if it differs from the request, the command then fails with
    // Communication.
    const bool state = node.IsLoopTestOn();
    if (line.Has(QStringLiteral("json"))) {
        QJsonObject object;
        object.insert(QStringLiteral("loopTest"), state);
        m_application.WriteJson(object);
    } else {
        m_application.Console().Write(state ? QStringLiteral("on\n") : QStringLiteral("off\n"));
    }
    if (state != on) {
        return m_application.Fail(CliExitCode::Communication,
                                  FormatMessageText(QStringLiteral("cli.looptestnotswitched"), {word}));
    }
    return CliExitCode::Success;
}
