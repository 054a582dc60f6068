#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// One line of the communication trace: a request sent, an answer received, or an outcome of an
// exchange that is not an answer (time-out, CRC error, wrong echo, bytes purged, cancel).
struct TraceEvent {
    enum class Kind : char { Request = '>', Answer = '<', Outcome = '!' };

    std::uint64_t sequence = 0; // 1, 2, ... in the order the sink took the events
    std::int64_t wallMs = 0;    // wall clock, milliseconds since the epoch
    std::int64_t sinceMs = 0;   // milliseconds since the previous event
    Kind kind = Kind::Outcome;
    QByteArray bytes; // the frame, or the bytes an outcome concerns (may be empty)
    QString detail;   // what an outcome was; empty for requests and answers

    bool IsFailure() const { return kind == Kind::Outcome; }
    // Requests and answers decoded in the device's terms; outcomes their detail.
    QString Meaning() const;
    // "hh:mm:ss.zzz +DELTA D [BYTES] | MEANING", D being '>', '<' or '!'.
    QString Text() const;
};
