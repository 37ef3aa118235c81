#include "kit/clock.h"

#include <SDL.h>

namespace kit {
namespace {

// Sleeping is coarse (a millisecond or more of overshoot), so the last stretch
// of every wait is spun on the high-resolution counter.
constexpr double kSpinSeconds = 0.002;

FrameClock::Timer platform_timer() {
    FrameClock::Timer t;
    t.now = [] { return static_cast<std::uint64_t>(SDL_GetPerformanceCounter()); };
    t.frequency = SDL_GetPerformanceFrequency();
    const std::uint64_t freq = t.frequency;
    t.sleep = [freq](std::uint64_t ticks) { SDL_Delay(static_cast<Uint32>(ticks * 1000 / freq)); };
    return t;
}

}  // namespace

FrameClock::FrameClock(int fps) : FrameClock(fps, platform_timer()) {}

FrameClock::FrameClock(int fps, Timer timer)
    : timer_(std::move(timer)), period_((timer_.frequency + fps / 2) / fps) {}

std::uint64_t FrameClock::wait() {
    const std::uint64_t start = timer_.now();
    if (!started_) {
        started_ = true;
        last_end_ = start;
        return 0;
    }
    const std::uint64_t deadline = last_end_ + period_;
    if (start < deadline) {
        const auto spin = static_cast<std::uint64_t>(kSpinSeconds * timer_.frequency);
        const std::uint64_t remaining = deadline - start;
        if (remaining > spin) {
            timer_.sleep(remaining - spin);
        }
        std::uint64_t now = timer_.now();
        while (now < deadline) {
            now = timer_.now();
        }
        // Anchoring on the deadline rather than on the observed end keeps the
        // spin's tiny overshoot from adding up, so the average holds at exactly
        // one period; a sleep that overshot for real counts from where it ended.
        const auto tolerance = timer_.frequency / 5000;  // 0.2 ms
        last_end_ = (now - deadline <= tolerance) ? deadline : now;
    } else {
        last_end_ = start;  // late: no wait and nothing made up
    }
    return last_end_ - start;
}

}  // namespace kit
