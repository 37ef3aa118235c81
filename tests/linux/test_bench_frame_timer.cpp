// The in-process timing that the headless scenes and the parts of a frame
// share: where it cuts a frame, and what it charges each part.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>

#include "app/game.h"
#include "bench/frame_timer.h"

namespace {

using bench::FrameTimer;
using quarnex::FramePart;

constexpr FramePart kEveryPart[] = {FramePart::rules,   FramePart::fill,  FramePart::starfield,
                                    FramePart::sprites, FramePart::texts, FramePart::scanlines,
                                    FramePart::present};

std::uint64_t now_ns(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

void spin_cpu_ns(std::uint64_t ns) {
    const std::uint64_t until = now_ns(CLOCK_THREAD_CPUTIME_ID) + ns;
    while (now_ns(CLOCK_THREAD_CPUTIME_ID) < until) {
    }
}

void sleep_ns(long ns) {
    timespec ts{0, ns};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

TEST(FrameTimer, AFrameIsItsPartsEndToEnd) {
    FrameTimer t(FrameTimer::Detail::parts, 1);
    t.start();
    t.mark(FrameTimer::kParts);  // the caller's own row before the game's parts
    for (const FramePart p : kEveryPart) {
        t.part_done(p);
    }
    ASSERT_EQ(t.frames_ms().size(), 1u);
    std::uint64_t sum = 0;
    for (int row = 0; row <= FrameTimer::kParts; ++row) {
        sum += t.spent(row).wall_ns;
    }
    EXPECT_NEAR(t.frames_ms()[0], static_cast<double>(sum) / 1e6, 1e-6);
}

TEST(FrameTimer, EachPartChargedItsOwnWallAndCpu) {
    FrameTimer t(FrameTimer::Detail::parts);
    t.start();
    sleep_ns(3'000'000);
    t.part_done(FramePart::rules);
    spin_cpu_ns(3'000'000);
    t.part_done(FramePart::fill);
    // A sleep is wall time and next to no CPU; a spin is the thread's CPU.
    EXPECT_GE(t.spent(static_cast<int>(FramePart::rules)).wall_ns, 3'000'000u);
    EXPECT_LT(t.spent(static_cast<int>(FramePart::rules)).cpu_ns, 3'000'000u);
    EXPECT_GE(t.spent(static_cast<int>(FramePart::fill)).cpu_ns, 3'000'000u);
    EXPECT_EQ(t.spent(static_cast<int>(FramePart::starfield)).wall_ns, 0u);
    EXPECT_TRUE(t.frames_ms().empty());  // no present yet
}

TEST(FrameTimer, FramesAloneChargeNoPart) {
    FrameTimer t(FrameTimer::Detail::frames);
    t.start();
    sleep_ns(2'000'000);
    for (const FramePart p : kEveryPart) {
        t.part_done(p);
    }
    ASSERT_EQ(t.frames_ms().size(), 1u);
    EXPECT_GE(t.frames_ms()[0], 2.0);
    for (int row = 0; row < FrameTimer::kParts; ++row) {
        EXPECT_EQ(t.spent(row).wall_ns, 0u) << row;
    }
}

// Through the game's own hook: the frames begun by start() are timed, a
// step between them (a scene's set-up) is not, in either detail.
TEST(FrameTimer, OnlyTheFramesStartedThroughTheGamesHook) {
    for (const FrameTimer::Detail detail :
         {FrameTimer::Detail::frames, FrameTimer::Detail::parts}) {
        FrameTimer t(detail);
        quarnex::Game game{{.seed = 7, .part_done = t.hook()}};
        game.step();
        t.start();
        game.step();
        game.step();
        t.start();
        game.step();
        EXPECT_EQ(t.frames_ms().size(), 2u);
        if (detail == FrameTimer::Detail::parts) {
            std::uint64_t sum = 0;
            for (int row = 0; row < FrameTimer::kParts; ++row) {
                sum += t.spent(row).wall_ns;
            }
            EXPECT_NEAR(t.frames_ms()[0] + t.frames_ms()[1], static_cast<double>(sum) / 1e6, 1e-6);
        }
        t.clear();
        EXPECT_TRUE(t.frames_ms().empty());
        EXPECT_EQ(t.spent(0).wall_ns, 0u);
    }
}

}  // namespace
