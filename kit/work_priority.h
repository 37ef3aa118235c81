#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "kit/machine_load.h"
#include "kit/thread_priority.h"

namespace kit {

// Decides, from the frames of the last second, whether a frame thread granted
// real-time priority also does each frame's work (input, update, drawing, the
// present) at that priority, or only waits at it and works at ordinary
// priority, and switches the thread around the work accordingly.
//
// Each way fails where the other holds. On a busy machine, ordinary work waits
// behind the busy processes, the present's reply from the display server most
// of all. On an idle one, real-time work keeps the frame thread away from the
// display server's processor (the kernel places real-time threads by priority,
// ordinary ones beside the thread that wakes them), and waking the server on
// another processor can take milliseconds: on a virtual machine, 6 ms in one
// frame of eight. Which the machine is about to be is not known ahead, so the
// frames tell: the third frame in a second whose work runs 3 ms past the usual
// switches to the other way, unless that way did worse when last tried.
// While the processors are all taken, though, that frame chooses real time,
// never a trial of ordinary work: it could only wait, and a trial that costs a
// second of late frames each time the last result grows old is what a player
// beside a build would see.
class WorkPriority {
  public:
    // `switch_to` moves the thread (kit::switch_thread_priority); without one,
    // or once it has refused, the work stays at the priority the thread has.
    // `all_taken` (kit::processors_all_taken) is asked at the end of each
    // frame's work; without it the machine is taken to have room.
    WorkPriority(PrioritySwitch switch_to, std::uint64_t frequency, LoadProbe all_taken = nullptr);

    // Around each frame's work, with the frame clock's time.
    void work_begins(std::uint64_t now);
    void work_ends(std::uint64_t now);

    // Whether the next frame's work is to run at real-time priority; it does
    // at first, as the grant was asked for.
    bool realtime() const { return realtime_; }

    static constexpr std::size_t kWindow = 60;  // frames judged together
    static constexpr int kSlowTolerated = 2;    // slow frames a second lets pass
    static constexpr int kTrustedWindows = 10;  // seconds a way's last result holds

  private:
    void record(std::uint64_t ticks);
    void end_window();
    // At a slow frame too many: whether to go the other way now.
    bool other_way_better() const;
    void switch_ways();
    // Keeps the way's result for the second that ends here, and starts anew.
    void start_window();
    std::size_t way() const { return realtime_ ? 0 : 1; }  // index of slow_, age_

    PrioritySwitch switch_to_;
    LoadProbe all_taken_;
    std::uint64_t slack_;  // what a frame's work may take beyond the usual: 3 ms
    std::uint64_t began_ = 0;
    bool eased_ = false;
    bool realtime_ = true;
    // The current second: its work times and slow frames so far, judged
    // against the last full second's; until there was one, at its end.
    std::array<std::uint64_t, kWindow> works_{};
    std::size_t seen_ = 0;
    int slow_now_ = 0;
    int taken_now_ = 0;        // frames that found the processors all taken
    std::uint64_t limit_ = 0;  // zero until known
    // Each way's slow frames in the last second it was tried (real time
    // first), and how many seconds ago that was; below zero when untried.
    std::array<int, 2> slow_{-1, -1};
    std::array<int, 2> age_{0, 0};
};

}  // namespace kit
