#include <emscripten.h>

#include "kit/clock_timer.h"

namespace kit {
namespace {

constexpr std::uint64_t kNanosPerSecond = 1'000'000'000;

// performance.now(): milliseconds since the page opened, as fine as the
// browser tells (a tenth of a millisecond or better).
std::uint64_t page_now() {
    return static_cast<std::uint64_t>(emscripten_get_now() * 1e6);
}

// The page's thread cannot block: its frames come from the browser's
// animation frames (kit::run_frames), never from the clock's wait. A clock
// that is waited on all the same, as under Node, spins.
void spin_until(std::uint64_t deadline) {
    while (page_now() < deadline) {
    }
}

}  // namespace

SystemTimer system_timer() {
    return {.timer = {.now = page_now, .sleep_until = spin_until, .frequency = kNanosPerSecond},
            .kind = SleepKind::plain_sleep};
}

}  // namespace kit
