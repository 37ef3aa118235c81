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

constexpr LONGLONG kShortestBlock = 100;  // 10 us, in units of 100 ns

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
// 1 ms, which is asked for as long as the clock lives. The frame clock spins
// what is left either way, so rounding a sleep down is what matters.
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
        // In units of 100 ns, rounded down; negative means relative. A deadline
        // already passed still gives the processor up for a moment.
        const LONGLONG hundreds =
            now < deadline ? static_cast<LONGLONG>((deadline - now) * 10'000'000 / frequency_) : 0;
        if (hundreds < kShortestBlock) {
            SwitchToThread();
            return;
        }
        LARGE_INTEGER due;
        due.QuadPart = -hundreds;
        if (timer_ && SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
            WaitForSingleObject(timer_, INFINITE);
            return;
        }
        Sleep(static_cast<DWORD>(hundreds / 10'000));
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
