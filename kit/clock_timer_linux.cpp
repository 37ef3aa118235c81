#include <sys/prctl.h>
#include <time.h>

#include <cerrno>

#include "kit/clock_timer.h"

namespace kit {
namespace {

constexpr std::uint64_t kNanosPerSecond = 1'000'000'000;

std::uint64_t monotonic_now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * kNanosPerSecond +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

void monotonic_sleep_until(std::uint64_t deadline) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(deadline / kNanosPerSecond);
    ts.tv_nsec = static_cast<long>(deadline % kNanosPerSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

}  // namespace

FrameClock::Timer system_timer() {
    // The kernel may otherwise defer a wake-up by the thread's timer slack
    // (50 us by default) to batch it with others; ask for the least it allows.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    return {
        .now = monotonic_now, .sleep_until = monotonic_sleep_until, .frequency = kNanosPerSecond};
}

}  // namespace kit
