#include "kit/clock.h"

#include <algorithm>

#include "kit/clock_timer.h"

namespace kit {
namespace {

// Until a few wake-ups have been seen, a margin that covers most machines.
constexpr double kInitialMarginSeconds = 0.001;
// However late the wake-ups, never spin longer than this: on a machine that
// wakes later still, spinning more buys little and costs the whole machine.
constexpr double kCeilingSeconds = 0.002;
constexpr std::size_t kMinSamples = 16;
// The share of oversleeps the margin covers: rarer outliers are let through
// (the frame is then late and not made up) rather than spun for every frame.
// Wake-ups not yet seen count as on time, so the first seconds let as many
// through as any others: the slow wake-ups of a program's start (its window
// mapped, its pages loaded) would otherwise each set the margin until enough
// others outvoted them, and the title would spin for seconds.
constexpr double kCoverage = 0.99;
// A wake-up this little past the deadline still ends its frame on time: the
// next period counts from the deadline (wait's tolerance, which is larger),
// so the interval moves by less than this and the average not at all. The
// margin leaves this much of the oversleeps to the sleep instead of spinning
// for it, so a thread that wakes on time does not spin at all.
constexpr double kLateAllowedSeconds = 0.00015;

std::uint64_t ticks(double seconds, std::uint64_t frequency) {
    return static_cast<std::uint64_t>(seconds * static_cast<double>(frequency));
}

}  // namespace

FrameClock::FrameClock(int fps) : FrameClock(fps, system_timer().timer) {}

FrameClock::FrameClock(int fps, Timer timer)
    : timer_(std::move(timer)),
      fps_(fps),
      period_((timer_.frequency + fps / 2) / fps),
      ceiling_(ticks(kCeilingSeconds, timer_.frequency)),
      allowed_late_(ticks(kLateAllowedSeconds, timer_.frequency)),
      margin_(ticks(kInitialMarginSeconds, timer_.frequency)) {}

void FrameClock::learn(std::uint64_t oversleep) {
    oversleeps_[seen_ % kWindow] = oversleep;
    ++seen_;
    if (seen_ < kMinSamples) {
        return;
    }
    std::array<std::uint64_t, kWindow> sorted = oversleeps_;
    constexpr auto rank = static_cast<std::size_t>(kCoverage * static_cast<double>(kWindow));
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(rank),
                     sorted.end());
    const std::uint64_t needed = sorted[rank] > allowed_late_ ? sorted[rank] - allowed_late_ : 0;
    margin_ = std::min(ceiling_, needed);
}

std::uint64_t FrameClock::wait() {
    const std::uint64_t start = timer_.now();
    last_spin_ = 0;
    if (!started_) {
        started_ = true;
        last_end_ = start;
        return 0;
    }
    const std::uint64_t deadline = last_end_ + period_;
    if (start >= deadline) {
        last_end_ = start;  // late: no wait and nothing made up
        timer_.sleep_until(start);
        return 0;
    }
    std::uint64_t now = start;
    if (deadline - start > margin_) {
        const std::uint64_t wake = deadline - margin_;
        timer_.sleep_until(wake);
        now = timer_.now();
        learn(now > wake ? now - wake : 0);
    }
    const std::uint64_t spin_from = now;
    while (now < deadline) {
        now = timer_.now();
    }
    last_spin_ = now - spin_from;
    // Anchoring on the deadline rather than on the observed end keeps the
    // spin's tiny overshoot from adding up, so the average holds at exactly
    // one period; a sleep that overshot for real counts from where it ended.
    const auto tolerance = timer_.frequency / 5000;  // 0.2 ms
    last_end_ = (now - deadline <= tolerance) ? deadline : now;
    return last_end_ - start;
}

}  // namespace kit
