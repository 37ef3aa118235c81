#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

#include "kit/clock_timer.h"

namespace kit {
namespace {

constexpr std::uint64_t kNanosPerSecond = 1'000'000'000;
// The kernel returns at once from a sleep to a deadline that has passed, or is
// a microsecond away, without giving the processor up; from 10 us on, every
// sleep was seen to block.
constexpr std::uint64_t kShortestBlock = 10'000;

std::uint64_t monotonic_now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * kNanosPerSecond +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

// Blocks even when the deadline has passed: a thread at real-time priority
// that never blocks is stopped by the kernel (RLIMIT_RTTIME) and meanwhile
// holds its core against every ordinary process.
void monotonic_sleep_until(std::uint64_t deadline) {
    deadline = std::max(deadline, monotonic_now() + kShortestBlock);
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(deadline / kNanosPerSecond);
    ts.tv_nsec = static_cast<long>(deadline % kNanosPerSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

}  // namespace

SystemTimer system_timer() {
    // The kernel may otherwise defer a wake-up by the thread's timer slack
    // (50 us by default) to batch it with others; ask for the least it allows.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    return {.timer = {.now = monotonic_now,
                      .sleep_until = monotonic_sleep_until,
                      .frequency = kNanosPerSecond},
            .kind = SleepKind::high_resolution_timer};
}

}  // namespace kit
