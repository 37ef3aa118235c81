#pragma once

#include <cstdint>

namespace kit {

// Decides, each time the browser offers an animation frame, how many game
// frames are due, so that one game frame runs per period whatever the
// display's refresh (60, 75, 120, 144, 240 Hz...).
//
// Frames are due at fixed deadlines one period apart; an offer runs the frame
// whose deadline has come, or is less than a short lead away (the offers of a
// display at the game's own rate come a little early or late by turns), and a
// second one only when a whole period behind. The deadlines move on from the
// one that was due, not from the offer, so the mean rate holds at exactly one
// frame per period. An offer more than a period past its deadline (a hidden
// tab, a stalled page) runs one frame and starts the deadlines afresh from
// it: what was missed is not made up.
class FramePacer {
  public:
    // `frequency`: the clock's ticks per second.
    FramePacer(int fps, std::uint64_t frequency);

    // For an offer at `now` (ticks): 0, 1 or 2.
    int frames_due(std::uint64_t now);

    // The offers so far that came over a period late and started the
    // deadlines afresh: each is a frame the browser's lateness cost.
    std::uint64_t restarts() const { return restarts_; }

  private:
    std::uint64_t period_;
    std::uint64_t lead_;
    std::uint64_t next_ = 0;
    bool started_ = false;
    std::uint64_t restarts_ = 0;
};

}  // namespace kit
