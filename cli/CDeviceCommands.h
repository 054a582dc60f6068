#pragma once

#include "cli/CliExitCode.h"
#include "foundation/CResourceManager.h"

#include <QString>

class CCliApplication;
class CCommandLine;

// The commands of vxset-cli that talk to a node through a serial port and the ADP adapter.
class CDeviceCommands : public CResourceManager {
public:
    explicit CDeviceCommands(CCliApplication& application);

    CliExitCode Run(const QString& command, const CCommandLine& line);

private:
    CCliApplication& m_application;
};
