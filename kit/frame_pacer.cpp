#include "kit/frame_pacer.h"

namespace kit {
namespace {

// How early an offer may run the frame due next: an eighth of the game's
// period (2.1 ms at 60 FPS), well under the interval of the fastest displays
// (4.2 ms at 240 Hz) so no deadline gets two frames.
constexpr std::uint64_t kLeadShare = 8;

}  // namespace

FramePacer::FramePacer(int fps, std::uint64_t frequency)
    : period_((frequency + static_cast<std::uint64_t>(fps) / 2) / static_cast<std::uint64_t>(fps)),
      lead_(period_ / kLeadShare) {}

int FramePacer::frames_due(std::uint64_t now) {
    if (!started_ || now > next_ + period_) {
        restarts_ += started_ ? 1 : 0;
        started_ = true;
        next_ = now + period_;
        return 1;
    }
    int due = 0;
    while (due < 2 && now + lead_ >= next_) {
        next_ += period_;
        ++due;
    }
    return due;
}

}  // namespace kit
