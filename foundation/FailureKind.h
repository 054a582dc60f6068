#pragma once

// What kind of failure a CPrivateException reports, set where the failure is raised and kept when
// a layer wraps it with its own text. Callers decide by the kind (exit codes, "the node differs",
// what to offer the user), never by the translated text.
enum class FailureKind {
    Unspecified,   // no kind given where it was raised
    Cancelled,     // the user cancelled; the text is empty and never shown
    Timeout,       // no (complete) answer within the answer time-out
    BadAnswer,     // a frame, CRC or echo that does not fit the request
    AdapterStatus, // the adapter or the card answered with a failure status
    PortOpen,      // the port cannot be opened
    PortLost,      // the port went away while in use (adapter unplugged)
    NodeDiffers,   // the node does not carry the configured cards
    File,          // a file cannot be read or written
    ValueRefused,  // a typed or stored value is outside what the parameter accepts
};
