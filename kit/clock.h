#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace kit {

// Paces frames at a fixed rate: each wait lasts what is left of one period
// since the previous wait ended, and nothing after a late frame.
//
// Every wait but the first sleeps, a late frame's too (for the shortest time
// the system blocks, not counted as waiting): the frame thread may run at
// real-time priority, and this is how it gives the processor back to the rest
// of the desktop in every frame, however slow the frames get.
//
// It sleeps to an absolute deadline short of the frame's end by a margin, then
// spins the rest. The margin is learned: a high percentile of the oversleeps
// seen over the last few seconds, less the little lateness a frame may have
// and still count as on time, so a machine that wakes on time does not spin
// and one that wakes late spins enough to stay on time.
class FrameClock {
  public:
    struct Timer {
        std::function<std::uint64_t()> now;  // ticks
        // Until now() reads this, or later; blocks at least briefly even when
        // that time has passed, so the thread always gives the processor back.
        std::function<void(std::uint64_t)> sleep_until;
        std::uint64_t frequency = 1;  // ticks per second
    };

    explicit FrameClock(int fps);  // the platform's timer
    FrameClock(int fps, Timer timer);

    // Returns the ticks actually waited.
    std::uint64_t wait();
    // Of the last wait, the ticks spent spinning once the sleep had ended.
    std::uint64_t last_spin() const { return last_spin_; }

    // The rate and the timer it paces by, for a loop that the system paces
    // itself (the browser's animation frames) to keep to the same.
    int fps() const { return fps_; }
    const Timer& timer() const { return timer_; }

  private:
    static constexpr std::size_t kWindow = 256;  // oversleeps remembered, ~4 s of frames

    void learn(std::uint64_t oversleep);

    Timer timer_;
    int fps_;
    std::uint64_t period_;
    std::uint64_t ceiling_;       // the most a margin grows, however late the wake-ups
    std::uint64_t allowed_late_;  // how late a wake-up may be and still be on time
    std::uint64_t margin_;        // how far short of the deadline the sleep ends
    std::uint64_t last_end_ = 0;
    std::uint64_t last_spin_ = 0;
    bool started_ = false;
    std::array<std::uint64_t, kWindow> oversleeps_{};  // on time, until seen
    std::size_t seen_ = 0;
};

}  // namespace kit
