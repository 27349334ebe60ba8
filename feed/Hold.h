#pragma once

#include <QtGlobal>

namespace sv::feed {

// How long a shown score stays: a deadline on the monotonic clock
// (sv::Clock::monotonicMs). untilMs 0 is no hold.
struct Hold
{
    qint64 untilMs = 0;

    // A hold of `seconds` from nowMs.
    static Hold after(qint64 nowMs, qint64 seconds) { return {nowMs + seconds * 1000}; }

    bool isSet() const { return untilMs != 0; }
    // Still running: the deadline lies strictly after nowMs.
    bool runsAt(qint64 nowMs) const { return untilMs > nowMs; }
    void clear() { untilMs = 0; }
};

} // namespace sv::feed
