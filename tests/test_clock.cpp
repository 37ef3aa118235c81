#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kit/clock.h"

namespace {

constexpr std::uint64_t kPeriod = 16'666'667;  // 1/60 s in nanoseconds, rounded
constexpr std::uint64_t kRead = 1'000;         // what one reading of the time costs

// A fake machine counting nanoseconds: reading the time costs 1 us, a sleep
// wakes later than asked by the next of a repeating list of oversleeps, and the
// frame's own work is simulated by moving the time between waits.
struct FakeMachine {
    std::uint64_t now = 1'000'000;
    std::vector<std::uint64_t> oversleeps{0};
    std::size_t sleeps = 0;
    std::uint64_t asked = 0;      // the wake-up time of the latest sleep
    std::uint64_t overslept = 0;  // by how much that sleep overshot it
    std::uint64_t woke = 0;       // when it returned

    kit::FrameClock::Timer timer() {
        kit::FrameClock::Timer t;
        t.frequency = 1'000'000'000;
        t.now = [this] { return now += kRead; };
        t.sleep_until = [this](std::uint64_t when) {
            overslept = oversleeps[sleeps++ % oversleeps.size()];
            asked = when;
            now = std::max(now, when) + overslept;
            woke = now;
        };
        return t;
    }
};

// `count` copies of `usual`, the last one replaced by `outlier`.
std::vector<std::uint64_t> one_in(std::size_t count, std::uint64_t usual, std::uint64_t outlier) {
    std::vector<std::uint64_t> v(count, usual);
    v.back() = outlier;
    return v;
}

}  // namespace

TEST(FrameClock, WaitsTheRestOfThePeriodSinceThePreviousWaitEnded) {
    FakeMachine m;
    kit::FrameClock clock(60, m.timer());
    EXPECT_EQ(clock.wait(), 0u);  // the first wait only starts the count
    std::uint64_t previous_end = m.now;
    for (const std::uint64_t work :
         std::initializer_list<std::uint64_t>{5'000'000, 0, 16'000'000, 12'345'678}) {
        m.now += work;
        const std::uint64_t waited = clock.wait();
        // The wait began one reading after the work ended.
        EXPECT_NEAR(static_cast<double>(waited), static_cast<double>(kPeriod - work - kRead),
                    static_cast<double>(kRead))
            << "work " << work;
        EXPECT_GE(m.now - previous_end, kPeriod) << "work " << work;
        EXPECT_LE(m.now - previous_end, kPeriod + kRead) << "work " << work;
        previous_end += kPeriod;
    }
}

// A late frame gets no wait, and the frames after it are not hurried to make
// up for it: each still lasts a whole period from the late frame's end.
TEST(FrameClock, LateFrameGetsNoWaitAndIsNotMadeUp) {
    for (const std::uint64_t late_work :
         std::initializer_list<std::uint64_t>{kPeriod + 1, 30'000'000, 100'000'000}) {
        FakeMachine m;
        kit::FrameClock clock(60, m.timer());
        clock.wait();
        m.now += 5'000'000;
        clock.wait();
        m.now += late_work;
        EXPECT_EQ(clock.wait(), 0u) << "late work " << late_work;
        std::uint64_t previous_end = m.now;  // the late frame ended on this reading
        for (int frame = 0; frame < 4; ++frame) {
            m.now += 5'000'000;
            const std::uint64_t waited = clock.wait();
            EXPECT_NEAR(static_cast<double>(waited),
                        static_cast<double>(kPeriod - 5'000'000 - kRead),
                        static_cast<double>(kRead))
                << "late work " << late_work << ", frame " << frame << " after it";
            EXPECT_GE(m.now - previous_end, kPeriod);
            EXPECT_LE(m.now - previous_end, kPeriod + kRead);
            previous_end = m.now;
        }
    }
}

// The frame thread may run at real-time priority, where the kernel stops a
// thread that never sleeps: every wait sleeps, a late frame's too, but that
// sleep is no wait, and the next period still counts from the late frame's end.
TEST(FrameClock, EveryWaitSleepsALateFrameWithoutWaiting) {
    for (const std::uint64_t work :
         std::initializer_list<std::uint64_t>{5'000'000, kPeriod + 1, 30'000'000}) {
        FakeMachine m;
        m.oversleeps = {70'000};  // the real system's shortest sleep lasts a while
        kit::FrameClock clock(60, m.timer());
        clock.wait();
        const std::uint64_t previous_end = m.now;
        m.now += work;
        const std::size_t sleeps = m.sleeps;
        const std::uint64_t begun = m.now;
        const std::uint64_t waited = clock.wait();
        EXPECT_EQ(m.sleeps, sleeps + 1) << "work " << work;
        const bool late = work >= kPeriod;
        if (late) {
            EXPECT_EQ(waited, 0u) << "work " << work;
            EXPECT_LE(m.asked, m.woke) << "work " << work;
            EXPECT_EQ(m.now, begun + kRead + 70'000) << "work " << work;
        } else {
            EXPECT_GE(m.now - previous_end, kPeriod) << "work " << work;
        }
        // The late frame ended on the reading before its sleep.
        const std::uint64_t end = late ? begun + kRead : previous_end + kPeriod;
        m.now += 2'000'000;
        clock.wait();
        EXPECT_GE(m.now, end + kPeriod) << "work " << work;
        EXPECT_LE(m.now, end + kPeriod + kRead) << "work " << work;
    }
}

// The spin before each deadline is the margin learned from recent wake-ups:
// the 99th percentile of the last 256 oversleeps (each including the reading
// that noticed it) less the 0.15 ms a frame may end past its deadline and
// still count as on time (the next period then counts from the deadline). So
// a machine that wakes on time does not spin, one that wakes late spins what
// its wake-ups need, and rare outliers are not chased.
TEST(FrameClock, SpinsOnlyTheMarginItsWakeUpsNeed) {
    constexpr std::uint64_t kAllowed = 150'000;
    constexpr std::uint64_t kTolerance =
        200'000;  // how late a frame still counts from its deadline
    struct Case {
        std::string machine;
        std::vector<std::uint64_t> oversleeps;
        std::uint64_t margin;     // worked out by hand from the list
        std::uint64_t mean_spin;  // likewise: margin - oversleep - reading, averaged
        int late;                 // frames ending more than 0.15 ms past the deadline, of 400
    };
    const Case cases[] = {
        // 0.101 ms is within the lateness allowed: no spin at all.
        {"oversleeps 0.1 ms", {100'000}, 0, 0, 0},
        {"oversleeps 0.05 or 0.1 ms", {50'000, 100'000}, 0, 0, 0},
        // 1.501 - 0.15 ms: every wake-up lands 0.15 ms past the deadline.
        {"oversleeps 1.5 ms", {1'500'000}, 1'351'000, 0, 0},
        // The 0.5 ms wake-ups spin 1.351 - 0.501 = 0.85 ms, the others none.
        {"oversleeps 0.5 or 1.5 ms", {500'000, 1'500'000}, 1'351'000, 425'000, 0},
        // 5 or 6 of the last 256 are 1.5 ms: more than 1 %, so covered; the
        // usual ones spin 1.351 - 0.101 ms, 49 frames in 50.
        {"one 1.5 ms wake-up in 50", one_in(50, 100'000, 1'500'000), 1'351'000, 1'225'000, 0},
        // 1 or 2 of the last 256: under 1 %, so those frames are late instead.
        {"one 3 ms wake-up in 200", one_in(200, 100'000, 3'000'000), 0, 0, 2},
    };
    for (const Case& c : cases) {
        FakeMachine m;
        m.oversleeps = c.oversleeps;
        kit::FrameClock clock(60, m.timer());
        clock.wait();
        for (int frame = 0; frame < 300; ++frame) {  // learning
            m.now += 3'000'000;
            clock.wait();
        }
        // A late frame: the next period counts from where its wait began.
        m.now += 20'000'000;
        clock.wait();
        std::uint64_t anchor = m.woke - m.overslept;
        std::uint64_t spun = 0;
        int late = 0;
        for (int frame = 0; frame < 400; ++frame) {
            const std::uint64_t deadline = anchor + kPeriod;
            // Every other frame leaves barely more than the margin: still a sleep.
            m.now = frame % 2 ? m.now + 3'000'000 : deadline - c.margin - 50'000 - kRead;
            const std::uint64_t begun = m.now;
            clock.wait();
            ASSERT_GT(m.asked, begun) << c.machine << ": every frame sleeps";
            EXPECT_EQ(m.asked, deadline - c.margin) << c.machine << ", frame " << frame;
            if (m.woke + kRead >= deadline) {
                // Woke at or past the deadline: nothing left to spin.
                EXPECT_EQ(m.now, m.woke + kRead) << c.machine;
                late += m.now - deadline > kAllowed ? 1 : 0;
            } else {
                EXPECT_GE(m.now, deadline) << c.machine << ", frame " << frame;
                EXPECT_LT(m.now, deadline + kRead) << c.machine << ", frame " << frame;
                spun += m.now - (m.woke + kRead);
            }
            EXPECT_EQ(clock.last_spin(), m.now - (m.woke + kRead)) << c.machine;
            anchor = m.now - deadline <= kTolerance ? deadline : m.now;
        }
        EXPECT_NEAR(static_cast<double>(spun) / 400, static_cast<double>(c.mean_spin),
                    static_cast<double>(kRead))
            << c.machine;
        EXPECT_EQ(late, c.late) << c.machine;
    }
}

TEST(FrameClock, MarginNeverGrowsPastTwoMilliseconds) {
    FakeMachine m;
    m.oversleeps = {10'000'000};
    kit::FrameClock clock(60, m.timer());
    clock.wait();
    std::uint64_t previous_end = m.now;
    for (int frame = 0; frame < 300; ++frame) {
        m.now += 3'000'000;
        clock.wait();
        // Every frame wakes late, so each counts from its own end. The first
        // sixteen sleeps keep the starting margin; after that it is learned.
        const std::uint64_t margin = frame < 16 ? 1'000'000 : 2'000'000;
        EXPECT_EQ(previous_end + kPeriod - m.asked, margin) << "frame " << frame;
        EXPECT_EQ(m.now, m.woke + kRead);
        previous_end = m.now;
    }
}

// A program's first frames wake late now and then (its window being mapped,
// its pages loaded): two such wake-ups are under 1 % of the 256 the margin
// covers, so once the starting margin has served its sixteen sleeps, nothing
// is spun for them, seconds before 256 on-time wake-ups would outvote them.
TEST(FrameClock, SlowWakeUpsAtTheStartAreNotChased) {
    FakeMachine m;
    m.oversleeps.assign(400, 50'000);
    m.oversleeps[2] = 3'000'000;
    m.oversleeps[9] = 3'000'000;
    kit::FrameClock clock(60, m.timer());
    clock.wait();
    std::uint64_t anchor = m.now;
    for (int frame = 0; frame < 300; ++frame) {
        m.now += 3'000'000;
        clock.wait();
        const std::uint64_t deadline = anchor + kPeriod;
        if (frame >= 16) {
            EXPECT_EQ(m.asked, deadline) << "frame " << frame << " sleeps to its deadline";
            EXPECT_EQ(clock.last_spin(), 0u) << "frame " << frame;
        }
        anchor = m.now - deadline <= 200'000 ? deadline : m.now;
    }
}

TEST(FrameClock, HoldsSixtyFramesPerSecondOnAverage) {
    FakeMachine m;
    m.oversleeps = {50'000, 120'000, 80'000, 900'000, 90'000};
    kit::FrameClock clock(60, m.timer());
    clock.wait();
    const std::uint64_t start = m.now;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 600; ++i) {
        seed = seed * 1664525u + 1013904223u;
        m.now += seed % 15'000'000;  // 0 to 15 ms of work
        clock.wait();
        // Never before its deadline, and never past it by more than the
        // 0.15 ms the clock lets a wake-up be late, however the work falls.
        ASSERT_LE(m.now - start - (i + 1) * kPeriod, 150'000u) << "frame " << i;
    }
    const double seconds = static_cast<double>(m.now - start) / 1e9;
    EXPECT_NEAR(600 / seconds, 1e9 / kPeriod, 1e-5);
}
