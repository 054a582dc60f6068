#pragma once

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
