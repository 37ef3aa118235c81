#pragma once

#include <functional>

#include "kit/clock.h"
#include "kit/frame_priority.h"

namespace kit {

// The rate the frames run at, on every system: all of the game's time, every
// speed, timer and chance, is counted in these frames.
inline constexpr int FPS = 60;

// Runs the game's frames until `frame` returns false, then `finished` once.
// The frame thread's priority is the loop's: `priority` is asked for before
// the first frame, judged after each and given back before `finished` (see
// kit::FrameThreadPriority).
//
// On a desktop the clock paces the frames in a loop of this thread's own; in
// the browser the page's animation frames drive them (kit::FramePacer decides
// how many are due, at the clock's rate) and this returns to the browser
// without ever coming back, so nothing that follows the call runs, and
// whatever `frame` and `finished` use must outlive the caller's stack. Each
// system answers in a file of its own.
void run_frames(FrameClock& clock, FramePriority priority, std::function<bool()> frame,
                std::function<void()> finished);

}  // namespace kit
