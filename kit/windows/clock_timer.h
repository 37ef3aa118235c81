#pragma once

#include <windows.h>

#include <functional>

#include "kit/clock_timer.h"

namespace kit {

// The calls to Windows behind the frame clock's sleep, given in one place so
// that a test can refuse one and see what the clock falls back on.
struct TimerCalls {
    // CreateWaitableTimerExW with those flags; null when refused.
    std::function<HANDLE(DWORD flags)> create_timer;
    // timeBeginPeriod and timeEndPeriod; begin_period says whether it was granted.
    std::function<bool(UINT milliseconds)> begin_period;
    std::function<void(UINT milliseconds)> end_period;
};

// The real calls, which system_timer() makes.
TimerCalls system_timer_calls();

SystemTimer system_timer(TimerCalls calls);

}  // namespace kit
