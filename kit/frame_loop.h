#pragma once

#include <functional>

#include "kit/clock.h"

namespace kit {

// Runs the game's frames until `frame` returns false, then `finished` once.
// On a desktop the clock paces them in a loop of this thread's own; in the
// browser the page's animation frames drive them (kit::FramePacer decides how
// many are due) and this returns to the browser without ever coming back, so
// nothing that follows the call runs, and whatever `frame` and `finished` use
// must outlive the caller's stack. Each system answers in a file of its own.
void run_frames(FrameClock& clock, std::function<bool()> frame, std::function<void()> finished);

}  // namespace kit
