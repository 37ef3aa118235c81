#pragma once

#include "kit/clock.h"

namespace kit {

// The system's monotonic clock and its finest sleep to an absolute deadline,
// for FrameClock. Each system answers in a file of its own.
FrameClock::Timer system_timer();

}  // namespace kit
