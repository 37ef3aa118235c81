#pragma once

#include <array>
#include <cstddef>

#include "kit/machine_load.h"
#include "kit/thread_priority.h"

namespace kit {

// Decides, from how busy the machine is, whether a frame thread granted
// real-time priority keeps it, and moves the thread accordingly after each
// frame.
//
// Each way fails where the other holds. While the processors are all taken,
// ordinary frames wait behind the busy processes, the present's reply from
// the display server most of all. While they have room, real-time frames keep
// away from the display server's processor (the kernel places real-time
// threads by priority, ordinary ones beside the thread that wakes them), and
// waking the server on another processor can take milliseconds: on a virtual
// machine, presents of 6-7 ms in bursts. So the thread runs at ordinary
// priority, as it would have without the grant, until most of the last half
// second's frames found the processors all taken, and goes back once few of
// them did; the gap between the two keeps a load that comes and goes from
// moving it every frame.
class WorkPriority {
  public:
    // `switch_to` moves the thread (kit::switch_thread_priority); without one,
    // or once it has refused, the thread stays where it is. `all_taken`
    // (kit::processors_all_taken_probe) is asked after each frame while there is a
    // switch; without it the machine is taken to have room. The thread starts
    // at real time, as granted.
    WorkPriority(PrioritySwitch switch_to, LoadProbe all_taken);

    // After each frame's work.
    void frame_done();

    // Where the thread was last sent: at first real time, as granted.
    bool realtime() const { return realtime_; }

    static constexpr std::size_t kWindow = 30;    // frames judged together
    static constexpr int kTakenForRealtime = 20;  // of them, to go to real time
    static constexpr int kTakenForOrdinary = 10;  // at most, to go back

  private:
    PrioritySwitch switch_to_;
    LoadProbe all_taken_;
    bool realtime_ = true;
    // Whether each of the last kWindow frames found the processors all
    // taken, oldest at next_, and how many did.
    std::array<bool, kWindow> taken_{};
    std::size_t next_ = 0;
    int taken_count_ = 0;
};

}  // namespace kit
