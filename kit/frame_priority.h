#pragma once

#include "kit/machine_load.h"
#include "kit/thread_priority.h"
#include "kit/work_priority.h"

namespace kit {

// The system's calls that move the frame thread's priority, as kit::run_frames
// makes them. Each may be left empty, and then is not made: a test that runs
// frames passes none, or its own to see when they come, and so never changes
// its own process's scheduling.
struct FramePriority {
    PriorityRequest raise;     // kit::raise_thread_priority
    PrioritySwitch switch_to;  // kit::switch_thread_priority
    LoadProbe all_taken;       // kit::processors_all_taken_probe
    PriorityRelease lower;     // kit::lower_thread_priority

    // The system's own, for the game itself.
    static FramePriority system();
};

// The frame thread's priority over one run of the frames, the same on every
// system's loop: asked for as it is made, on the thread that runs the frames,
// before the first; judged by kit::WorkPriority after each frame, the last
// included; given back by frames_over, before whatever ends the game.
class FrameThreadPriority {
  public:
    explicit FrameThreadPriority(FramePriority priority);

    void frame_done() { work_.frame_done(); }
    void frames_over();

  private:
    PriorityRelease lower_;
    WorkPriority work_;
};

}  // namespace kit
