#include "cli/CDeviceCommands.h"

#include "cli/CCliApplication.h"
#include "cli/CCommandLine.h"

CDeviceCommands::CDeviceCommands(CCliApplication& application) : m_application(application) {}

CliExitCode CDeviceCommands::Run(const QString&, const CCommandLine&) {
    return m_application.Fail(CliExitCode::Communication,
                              QStringLiteral("The device link is not available."));
}
