#pragma once

#include "foundation/FailureKind.h"

// Exit codes of vxset-cli. Scripts rely on them: the values never change.
enum class CliExitCode : int {
    Success = 0,
    // An unexpected failure that fits none of the codes below.
    Failure = 1,
    // Unknown command or option, missing or surplus argument, unknown slot or parameter, or a value
    // that the card refuses.
    Usage = 2,
    // A configuration or language file that cannot be read or written.
    File = 3,
    // The port cannot be opened, or the adapter or a card does not answer as expected.
    Communication = 4,
    // The node carries other cards than the file (download check, compare), or the files differ (diff).
    Differs = 5,
    // Cancelled with Ctrl-C, or a question of the node answered No.
    Cancelled = 6,
};

constexpr int ToInt(CliExitCode code) {
    return static_cast<int>(code);
}

// The exit code of a failure of that kind; otherwise for a failure raised without a kind.
constexpr CliExitCode ExitCodeOf(FailureKind kind, CliExitCode otherwise) {
    switch (kind) {
    case FailureKind::Cancelled:
        return CliExitCode::Cancelled;
    case FailureKind::Timeout:
    case FailureKind::BadAnswer:
    case FailureKind::AdapterStatus:
    case FailureKind::PortOpen:
    case FailureKind::PortLost:
        return CliExitCode::Communication;
    case FailureKind::NodeDiffers:
        return CliExitCode::Differs;
    case FailureKind::File:
        return CliExitCode::File;
    case FailureKind::ValueRefused:
        return CliExitCode::Usage;
    case FailureKind::Unspecified:
        break;
    }
    return otherwise;
}
