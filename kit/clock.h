#pragma once

#include <cstdint>
#include <functional>

namespace kit {

// Paces frames at a fixed rate: each wait lasts what is left of one period
// since the previous wait ended, and nothing after a late frame.
class FrameClock {
  public:
    struct Timer {
        std::function<std::uint64_t()> now;        // ticks
        std::function<void(std::uint64_t)> sleep;  // coarse sleep, ticks
        std::uint64_t frequency = 1;               // ticks per second
    };

    explicit FrameClock(int fps);  // the platform's timer
    FrameClock(int fps, Timer timer);

    // Returns the ticks actually waited.
    std::uint64_t wait();

  private:
    Timer timer_;
    std::uint64_t period_;
    std::uint64_t last_end_ = 0;
    bool started_ = false;
};

}  // namespace kit
