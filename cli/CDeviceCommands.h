#pragma once

#include "cardmodel/CCardSlot.h"
#include "cli/CliExitCode.h"
#include "foundation/CResourceManager.h"

#include <QString>
#include <memory>

class CADPCOMInterface;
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

    // The path and display name of a --port value: a display name or a path of the port list, or
    // any other path as it is.
    static void ResolvePort(const QString& port, QString& path, QString& displayName);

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
    // Reads the --slots list (all positions without it); false (usage error printed) when invalid.
    bool ReadSlots(const CCommandLine& line, TransferMask& mask, CliExitCode& code);
    // The exit code and message of a job that did not succeed.
    CliExitCode JobFailure(const CLinkJob& job);

    CCliApplication& m_application;
    // Writes the communication trace while the command runs (--trace).
    std::unique_ptr<CTraceWriter> m_trace;
};
