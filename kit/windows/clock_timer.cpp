#include <windows.h>
// After windows.h, whose types it uses.
#include <timeapi.h>

#include <memory>

#include "kit/clock_timer.h"

// Windows 10 1803 and later; older headers lack the name.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace kit {
namespace {

std::uint64_t performance_now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<std::uint64_t>(now.QuadPart);
}

std::uint64_t performance_frequency() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<std::uint64_t>(frequency.QuadPart);
}

// The finest sleep the system offers. A high-resolution waitable timer wakes
// within a fraction of a millisecond; where there is none, the ordinary timer
// (or Sleep) only keeps whole-millisecond time once the system timer runs at
// 1 ms, which is asked for as long as the clock lives. The frame clock learns
// how late the wake-ups come and spins the rest either way.
class Sleeper {
  public:
    explicit Sleeper(std::uint64_t frequency) : frequency_(frequency) {
        timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                        TIMER_ALL_ACCESS);
        if (!timer_) {
            coarse_ = timeBeginPeriod(1) == TIMERR_NOERROR;
            timer_ = CreateWaitableTimerW(nullptr, TRUE, nullptr);
        }
    }
    ~Sleeper() {
        if (timer_) {
            CloseHandle(timer_);
        }
        if (coarse_) {
            timeEndPeriod(1);
        }
    }
    Sleeper(const Sleeper&) = delete;
    Sleeper& operator=(const Sleeper&) = delete;

    void sleep_until(std::uint64_t deadline) {
        const std::uint64_t now = performance_now();
        if (now >= deadline) {
            SwitchToThread();  // already passed: still give the processor up a moment
            return;
        }
        // In units of 100 ns, rounded up so the sleep never ends early;
        // negative means relative.
        const std::uint64_t ticks = deadline - now;
        const auto hundreds =
            static_cast<LONGLONG>((ticks * 10'000'000 + frequency_ - 1) / frequency_);
        LARGE_INTEGER due;
        due.QuadPart = -hundreds;
        if (timer_ && SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
            WaitForSingleObject(timer_, INFINITE);
            return;
        }
        Sleep(static_cast<DWORD>((hundreds + 9'999) / 10'000));
    }

  private:
    std::uint64_t frequency_;
    HANDLE timer_ = nullptr;
    bool coarse_ = false;
};

}  // namespace

FrameClock::Timer system_timer() {
    const std::uint64_t frequency = performance_frequency();
    auto sleeper = std::make_shared<Sleeper>(frequency);
    return {.now = performance_now,
            .sleep_until = [sleeper](std::uint64_t deadline) { sleeper->sleep_until(deadline); },
            .frequency = frequency};
}

}  // namespace kit
