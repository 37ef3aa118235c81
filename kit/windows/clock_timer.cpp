#include <windows.h>
// After windows.h, whose types it uses.
#include <timeapi.h>

#include <memory>
#include <utility>

#include "kit/windows/clock_timer.h"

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
// within a fraction of a millisecond; where there is none (before Windows 10
// 1803), the ordinary timer, or Sleep, wakes only on the system's tick, 15.6 ms
// unless the period is asked down to 1 ms, which it is for as long as the
// clock lives. The frame clock learns how late the wake-ups come and spins the
// rest either way.
class Sleeper {
  public:
    Sleeper(std::uint64_t frequency, TimerCalls calls)
        : frequency_(frequency), calls_(std::move(calls)) {
        timer_ = calls_.create_timer(CREATE_WAITABLE_TIMER_HIGH_RESOLUTION);
        if (timer_) {
            kind_ = SleepKind::high_resolution_timer;
            return;
        }
        period_taken_ = calls_.begin_period(kPeriodMs);
        timer_ = calls_.create_timer(0);
        kind_ = timer_ ? SleepKind::millisecond_timer : SleepKind::plain_sleep;
    }
    ~Sleeper() {
        if (timer_) {
            CloseHandle(timer_);
        }
        if (period_taken_) {
            calls_.end_period(kPeriodMs);
        }
    }
    Sleeper(const Sleeper&) = delete;
    Sleeper& operator=(const Sleeper&) = delete;

    SleepKind kind() const { return kind_; }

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
    static constexpr UINT kPeriodMs = 1;

    std::uint64_t frequency_;
    TimerCalls calls_;
    HANDLE timer_ = nullptr;
    SleepKind kind_ = SleepKind::plain_sleep;
    bool period_taken_ = false;
};

}  // namespace

TimerCalls system_timer_calls() {
    return {.create_timer =
                [](DWORD flags) {
                    return CreateWaitableTimerExW(nullptr, nullptr, flags, TIMER_ALL_ACCESS);
                },
            .begin_period = [](UINT ms) { return timeBeginPeriod(ms) == TIMERR_NOERROR; },
            .end_period = [](UINT ms) { timeEndPeriod(ms); }};
}

SystemTimer system_timer(TimerCalls calls) {
    const std::uint64_t frequency = performance_frequency();
    auto sleeper = std::make_shared<Sleeper>(frequency, std::move(calls));
    const SleepKind kind = sleeper->kind();
    return {.timer = {.now = performance_now,
                      .sleep_until =
                          [sleeper](std::uint64_t deadline) { sleeper->sleep_until(deadline); },
                      .frequency = frequency},
            .kind = kind};
}

SystemTimer system_timer() {
    return system_timer(system_timer_calls());
}

}  // namespace kit
