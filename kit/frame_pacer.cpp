#include "kit/frame_pacer.h"

#include <algorithm>

namespace kit {
namespace {

// How early an offer may run the frame due next: an eighth of the game's
// period (2.1 ms at 60 FPS), well under the interval of the fastest displays
// (4.2 ms at 240 Hz) so no deadline gets two frames.
constexpr std::uint64_t kLeadShare = 8;
// How far past the display's own long gaps and a period an offer may come
// before it is taken for a stall: a quarter of a period (4.2 ms at 60 FPS),
// for the lateness of a browser's callbacks on a busy page.
constexpr std::uint64_t kSlackShare = 4;
// The longest gap taken as a display's own: three periods (a 20 Hz display).
// Past it every offer is a stall, so even a run of stalls, as a browser that
// throttles a hidden tab gives, makes up no more than a few frames at once.
constexpr std::uint64_t kLongestUsualGap = 3;

}  // namespace

FramePacer::FramePacer(int fps, std::uint64_t frequency)
    : fps_(static_cast<std::uint64_t>(fps)),
      frequency_(frequency),
      period_((frequency + fps_ / 2) / fps_),
      lead_(period_ / kLeadShare),
      slack_(period_ / kSlackShare) {}

std::uint64_t FramePacer::usual_gap() const {
    const std::uint64_t longest = kLongestUsualGap * period_;
    const std::size_t n = std::min(gaps_seen_, kGaps);
    if (n < 2) {
        // Too little seen yet to tell a display's rhythm from a stall.
        return longest;
    }
    std::array<std::uint64_t, kGaps> sorted = gaps_;
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n));
    return std::clamp(sorted[n - 2], period_, longest);
}

void FramePacer::begin(std::uint64_t now) {
    start_ = now;
    run_ = 1;
}

int FramePacer::frames_due(std::uint64_t now) {
    if (!started_) {
        started_ = true;
        last_offer_ = now;
        begin(now);
        return 1;
    }
    const std::uint64_t gap = now > last_offer_ ? now - last_offer_ : 0;
    const bool stall = gap > usual_gap() + period_ + slack_;
    gaps_[gaps_seen_ % kGaps] = gap;
    ++gaps_seen_;
    last_offer_ = now;
    if (stall) {
        ++restarts_;
        begin(now);
        return 1;
    }
    int due = 0;
    while (now + lead_ >= deadline(run_)) {
        ++run_;
        ++due;
    }
    return due;
}

}  // namespace kit
