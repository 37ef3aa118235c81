// Which sleep the frame clock gets on Windows, and what it holds of the system
// meanwhile. The system's calls are the real ones; a case refuses some of them,
// as a Windows without high-resolution timers would, and counts the rest.

#include <windows.h>

#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "kit/windows/clock_timer.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

// What a case saw of the calls; shared with the timer's copies of the calls.
struct Seen {
    std::vector<DWORD> timer_flags;  // of every timer asked for
    std::vector<HANDLE> timers;      // those given
    std::vector<UINT> begun;
    std::vector<UINT> ended;
};

struct Refusals {
    bool high_resolution = false;
    bool ordinary = false;
    bool period = false;
};

kit::TimerCalls counted_calls(Seen& seen, Refusals refuse) {
    const kit::TimerCalls real = kit::system_timer_calls();
    return {.create_timer = [&seen, refuse, real](DWORD flags) -> HANDLE {
                seen.timer_flags.push_back(flags);
                const bool high = (flags & CREATE_WAITABLE_TIMER_HIGH_RESOLUTION) != 0;
                if (high ? refuse.high_resolution : refuse.ordinary) {
                    return nullptr;
                }
                HANDLE timer = real.create_timer(flags);
                seen.timers.push_back(timer);
                return timer;
            },
            .begin_period =
                [&seen, refuse, real](UINT ms) {
                    seen.begun.push_back(ms);
                    return !refuse.period && real.begin_period(ms);
                },
            .end_period =
                [&seen, real](UINT ms) {
                    seen.ended.push_back(ms);
                    real.end_period(ms);
                }};
}

// Sleeps to deadlines from a tenth of a millisecond, less than any
// whole-millisecond sleep, to most of a frame; none may end early.
void expect_never_early(const kit::FrameClock::Timer& timer) {
    for (const double seconds : {0.0001, 0.0005, 0.0015, 0.004, 0.0125}) {
        SCOPED_TRACE(testing::Message() << seconds << " s");
        const std::uint64_t start = timer.now();
        const auto deadline =
            start + static_cast<std::uint64_t>(seconds * static_cast<double>(timer.frequency));
        timer.sleep_until(deadline);
        EXPECT_GE(timer.now(), deadline);
    }
}

bool handle_open(HANDLE handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != 0;
}

struct Choice {
    const char* name;
    Refusals refuse;
    kit::SleepKind kind;
    bool asks_period;     // timeBeginPeriod(1) is called
    bool gives_back;      // and timeEndPeriod(1) when the clock ends
    bool ordinary_asked;  // a second, ordinary timer is asked for
};

TEST(WindowsSleep, TakesTheFinestTimerAndThe1MsPeriodOnlyWithoutIt) {
    using kit::SleepKind;
    const Choice choices[] = {
        {"high-resolution timer", {}, SleepKind::high_resolution_timer, false, false, false},
        {"no high-resolution timer",
         {.high_resolution = true},
         SleepKind::millisecond_timer,
         true,
         true,
         true},
        {"no waitable timer at all",
         {.high_resolution = true, .ordinary = true},
         SleepKind::plain_sleep,
         true,
         true,
         true},
        // Ending a period never begun would take another program's away.
        {"the period refused",
         {.high_resolution = true, .period = true},
         SleepKind::millisecond_timer,
         true,
         false,
         true},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.name);
        Seen seen;
        {
            const kit::SystemTimer timer = kit::system_timer(counted_calls(seen, c.refuse));
            EXPECT_EQ(timer.kind, c.kind) << kit::sleep_kind_name(timer.kind);
            ASSERT_FALSE(seen.timer_flags.empty());
            EXPECT_EQ(seen.timer_flags[0], DWORD{CREATE_WAITABLE_TIMER_HIGH_RESOLUTION});
            if (c.ordinary_asked) {
                ASSERT_EQ(seen.timer_flags.size(), 2u);
                EXPECT_EQ(seen.timer_flags[1] & CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, 0u);
            } else {
                EXPECT_EQ(seen.timer_flags.size(), 1u);
            }
            EXPECT_EQ(seen.begun, c.asks_period ? std::vector<UINT>{1} : std::vector<UINT>{});

            // The clock paces a few frames on it, and keeps the period meanwhile.
            {
                kit::FrameClock clock(60, timer.timer);
                for (int frame = 0; frame < 3; ++frame) {
                    clock.wait();
                }
            }
            expect_never_early(timer.timer);
            EXPECT_TRUE(seen.ended.empty());
        }
        // The last copy gone, the period is given back and the timer closed.
        EXPECT_EQ(seen.ended, c.gives_back ? std::vector<UINT>{1} : std::vector<UINT>{});
        for (HANDLE t : seen.timers) {
            EXPECT_FALSE(handle_open(t));
        }
    }
}

// Without a seam: the system's own answer, found out here by asking it for a
// high-resolution timer directly.
TEST(WindowsSleep, TheSystemsOwnTimerIsTheFinestItHas) {
    HANDLE probe = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
    const bool has_high_resolution = probe != nullptr;
    if (probe) {
        CloseHandle(probe);
    }
    const kit::SystemTimer timer = kit::system_timer();
    std::cout << "The frame clock sleeps on: " << kit::sleep_kind_name(timer.kind) << "\n";
    RecordProperty("sleep", kit::sleep_kind_name(timer.kind));
    EXPECT_EQ(timer.kind, has_high_resolution ? kit::SleepKind::high_resolution_timer
                                              : kit::SleepKind::millisecond_timer);
    expect_never_early(timer.timer);
}

}  // namespace
