#pragma once

#include "kit/clock.h"

namespace kit {

// What the frame clock's sleep rests on, finest first. The coarser the sleep,
// the more of each frame the clock spins.
enum class SleepKind {
    high_resolution_timer,  // wakes within a fraction of a millisecond
    millisecond_timer,      // an ordinary timer, the system's period asked down to 1 ms
    plain_sleep,            // a whole-millisecond sleep, under the same period
};

constexpr const char* sleep_kind_name(SleepKind kind) {
    switch (kind) {
        case SleepKind::high_resolution_timer:
            return "high-resolution timer";
        case SleepKind::millisecond_timer:
            return "ordinary timer at a 1 ms period";
        case SleepKind::plain_sleep:
            return "plain sleep at a 1 ms period";
    }
    return "unknown";
}

// The system's monotonic clock and its finest sleep to an absolute deadline,
// for FrameClock, and which sleep that is. Whatever the sleep holds of the
// system is given back when the last copy of the timer goes.
struct SystemTimer {
    FrameClock::Timer timer;
    SleepKind kind = SleepKind::high_resolution_timer;
};

// Each system answers in a file of its own.
SystemTimer system_timer();

}  // namespace kit
