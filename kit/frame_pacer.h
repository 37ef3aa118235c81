#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kit {

// Decides, each time the browser offers an animation frame, how many game
// frames are due, so that one game frame runs per period whatever the
// display's refresh (30, 50, 60, 75, 120, 144, 240 Hz...).
//
// Frames are due at fixed deadlines, the k-th at k * frequency / fps ticks
// after the deadlines started, so the mean rate is exact even where a period
// is no whole number of ticks. An offer runs every frame whose deadline has
// come, or is less than a short lead away (the offers of a display at the
// game's own rate come a little early or late by turns): one a period at
// 60 Hz, two an offer at 30 Hz, now one and now two at 50 Hz.
//
// An offer that comes after a stall (a hidden tab, a page kept busy) runs one
// frame and starts the deadlines afresh from it: what was missed is not made
// up. A stall is a gap since the previous offer longer than the display's
// own long gaps by more than a period and a quarter. The display's long gap
// is the second longest of its recent ones (the longest may be a stall
// itself), never taken as under a period nor over three. So a 30 Hz
// display's offers, two periods apart and some a little more, are no stalls,
// and a 60 Hz display that skips a refresh now and then loses no frame.
class FramePacer {
  public:
    // `frequency`: the clock's ticks per second.
    FramePacer(int fps, std::uint64_t frequency);

    // For an offer at `now` (ticks): how many frames to run, 0 or more.
    int frames_due(std::uint64_t now);

    // The offers so far that came after a stall and started the deadlines
    // afresh: each cost the frames the stall held back.
    std::uint64_t restarts() const { return restarts_; }

  private:
    static constexpr std::size_t kGaps = 16;

    std::uint64_t deadline(std::uint64_t k) const { return start_ + k * frequency_ / fps_; }
    std::uint64_t usual_gap() const;
    void begin(std::uint64_t now);

    std::uint64_t fps_;
    std::uint64_t frequency_;
    std::uint64_t period_;
    std::uint64_t lead_;
    std::uint64_t slack_;
    std::uint64_t start_ = 0;  // when the deadlines started
    std::uint64_t run_ = 0;    // deadlines run since then
    std::uint64_t last_offer_ = 0;
    bool started_ = false;
    std::array<std::uint64_t, kGaps> gaps_{};  // the latest, round and round
    std::size_t gaps_seen_ = 0;
    std::uint64_t restarts_ = 0;
};

}  // namespace kit
