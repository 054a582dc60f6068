#pragma once

#include "cardmodel/CCardSlot.h"
#include "cli/CliExitCode.h"
#include "foundation/CResourceManager.h"

#include <QJsonObject>
#include <QString>
#include <memory>

class CADPCOMInterface;
class CDownloadOutcome;
class PortList;
class CCliApplication;
class CCommandLine;
class CLinkJob;
class CTraceWriter;

// The commands of vxset-cli that talk to a node through a serial port and the ADP adapter: the port
// list, upload, download, compare, monitor and loop test. Each command creates its own adapter link
// for the chosen port, as VXSET's device commands do, and runs its exchange as a CLinkJob so that
// Ctrl-C cancels it cleanly. The port choice is not stored in VXSET's profile: a script names its
// port on every call.
class CDeviceCommands : public CResourceManager {
public:
    explicit CDeviceCommands(CCliApplication& application);
    ~CDeviceCommands();

    CliExitCode Run(const QString& command, const CCommandLine& line);

    // The path and display name of a --port value, looked up in this order: a display name of
    // the port list, a path of the port list, an existing path (relative to the current folder or
    // absolute). False when none fits; path then holds the path that was tried.
    static bool ResolvePort(const QString& port, const PortList& list, QString& path, QString& displayName);
    // The message of a --port value that fits nothing: the path tried and the ports of the list.
    static QString PortNotFound(const QString& port, const QString& path, const PortList& list);
    // The JSON object of a download's outcome: {"result", "written", "partial", "notWritten",
    // "message"}; slots as numbers, 63 for the communication card.
    static QJsonObject OutcomeJson(const QString& result, const CDownloadOutcome& outcome,
                                   const QString& message);

private:
    CliExitCode Ports(const CCommandLine& line);
    CliExitCode Upload(const CCommandLine& line);
    CliExitCode Download(const CCommandLine& line);
    CliExitCode Compare(const CCommandLine& line);
    CliExitCode Monitor(const CCommandLine& line);
    CliExitCode LoopTest(const CCommandLine& line);

    // Prepares the link for the --port of the line and starts the --trace of the line; false
    // (usage or file error printed) without a port or when the trace file cannot be written.
    bool PrepareLink(const CCommandLine& line, CADPCOMInterface& link, CliExitCode& code);
    // Resolves the link's port just before it is used (after the other arguments were checked);
    // false when it names no port: the message (the path tried and the ports) is printed, or
    // handed back in failure when given.
    bool ResolveLinkPort(CADPCOMInterface& link, CliExitCode& code, QString* failure = nullptr);
    // Reads the --slots list (all positions without it); false (usage error printed) when invalid.
    bool ReadSlots(const CCommandLine& line, TransferMask& mask, CliExitCode& code);
    // The exit code of a job that did not succeed, by its failure's kind.
    static CliExitCode JobExitCode(const CLinkJob& job);
    // The exit code and message of a job that did not succeed.
    CliExitCode JobFailure(const CLinkJob& job);
    // Ends a download: the message (and with --json the outcome object) for the result.
    CliExitCode FinishDownload(bool json, CliExitCode code, const QString& result,
                               const CDownloadOutcome& outcome, const QString& message);

    CCliApplication& m_application;
    // Writes the communication trace while the command runs (--trace).
    std::unique_ptr<CTraceWriter> m_trace;
};
