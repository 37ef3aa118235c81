// Whether a frame's work runs at real-time priority: judged from how many
// frames of a second take far longer than the usual one.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/work_priority.h"

namespace {

using kit::WorkPriority;

// A millisecond a tick, so the 3 ms a frame may take beyond the usual are 3
// ticks, and with the usual work at 2 ticks slow is past 5.
constexpr std::uint64_t kFrequency = 1000;
constexpr std::uint64_t kUsual = 2;
constexpr std::uint64_t kSlow = 6;
constexpr int kWindow = static_cast<int>(WorkPriority::kWindow);
constexpr int kTolerated = WorkPriority::kSlowTolerated;

struct Frames {
    std::vector<bool> switches;  // what the thread was asked, in order
    // What the system answers to each.
    bool grant_ordinary = true;
    bool grant_realtime = true;
    // Whether the next frames find the processors all taken.
    bool taken = false;
    WorkPriority priority{[this](bool realtime) {
                              switches.push_back(realtime);
                              return realtime ? grant_realtime : grant_ordinary;
                          },
                          kFrequency, [this] { return taken; }};
    std::uint64_t now = 0;

    void run(int count, std::uint64_t work) {
        for (int i = 0; i < count; ++i) {
            priority.work_begins(now);
            now += work;
            priority.work_ends(now);
            now += 10;  // the wait
        }
    }
    // A second whose first `slow` frames are slow.
    void second(int slow, std::uint64_t slow_work = kSlow) {
        run(slow, slow_work);
        run(kWindow - slow, kUsual);
    }
};

TEST(WorkPriority, EvenFramesStayAtRealTimeWithoutSwitching) {
    Frames f;
    for (int s = 0; s < 20; ++s) {
        f.second(kTolerated);
    }
    EXPECT_TRUE(f.priority.realtime());
    EXPECT_TRUE(f.switches.empty());
}

// The first second has no usual to go by until it ends, and is judged whole.
TEST(WorkPriority, AFirstSecondWithTooManySlowFramesTriesOrdinaryWork) {
    struct Case {
        int slow;
        std::uint64_t slow_work;
        bool realtime_after;
    } const cases[] = {
        {kTolerated, kSlow, true},       // as many as tolerated
        {kTolerated + 1, kSlow, false},  // one more
        {20, 5, true},                   // at the limit is not slow
        {kTolerated + 1, 400, false},    // however slow
        {40, kSlow, true},               // most frames that long are the usual
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slow << " frames of " << c.slow_work);
        Frames f;
        f.second(c.slow, c.slow_work);
        EXPECT_EQ(f.priority.realtime(), c.realtime_after);
        EXPECT_TRUE(f.switches.empty()) << "the second that decided ran as it began";
    }
}

// Later, the frame that makes one too many switches, and from the next frame
// on the work is done at ordinary priority, back to real time for each wait.
TEST(WorkPriority, TheSlowFrameTooManySwitchesAtOnce) {
    Frames f;
    f.second(0);
    f.run(kTolerated, kSlow);
    EXPECT_TRUE(f.priority.realtime());
    f.run(1, kSlow);
    EXPECT_FALSE(f.priority.realtime());
    EXPECT_TRUE(f.switches.empty());
    f.run(3, kUsual);
    EXPECT_EQ(f.switches, (std::vector<bool>{false, true, false, true, false, true}));
}

TEST(WorkPriority, GoesBackOnlyToTheWayThatDidBetterUntilThatResultIsOld) {
    Frames f;
    f.second(0);
    f.run(kTolerated + 1, kSlow);  // real time: one slow frame too many
    ASSERT_FALSE(f.priority.realtime());
    f.run(kTolerated + 1, kSlow);  // ordinary: as slow, no better
    EXPECT_FALSE(f.priority.realtime());
    f.run(1, kSlow);  // now worse than real time
    ASSERT_TRUE(f.priority.realtime());
    // Real time, one slow frame too many a second, still beats ordinary for
    // as long as ordinary's result is trusted; then ordinary is tried again.
    for (int s = 0; s < WorkPriority::kTrustedWindows; ++s) {
        f.second(kTolerated + 1);
        EXPECT_TRUE(f.priority.realtime()) << "second " << s;
    }
    f.run(kTolerated + 1, kSlow);
    EXPECT_FALSE(f.priority.realtime());
}

// Ordinary work on a machine whose processors are all taken could only wait:
// it is never tried there, whatever real time did, and work found at ordinary
// priority when the load comes goes back, even to a way that did worse.
TEST(WorkPriority, WhileTheProcessorsAreAllTakenTheWorkStaysAtRealTime) {
    Frames busy;
    busy.taken = true;
    for (int s = 0; s < 3 * WorkPriority::kTrustedWindows; ++s) {
        busy.second(20);
    }
    EXPECT_TRUE(busy.priority.realtime());
    EXPECT_TRUE(busy.switches.empty());
    busy.taken = false;  // the load is gone: now it is worth a try
    busy.run(kTolerated + 1, kSlow);
    EXPECT_FALSE(busy.priority.realtime());

    Frames f;
    f.second(0);
    f.run(kTolerated + 1, kSlow);  // idle, real time slow: ordinary is tried
    ASSERT_FALSE(f.priority.realtime());
    f.taken = true;
    f.run(kTolerated + 1, kSlow);  // no worse than real time was, but busy
    EXPECT_TRUE(f.priority.realtime());
}

// Busy is most of the second's frames so far, judged at the slow frame.
TEST(WorkPriority, TheProcessorsCountAsTakenWhenMostFramesFoundThemSo) {
    struct Case {
        int taken_frames;  // the first of the second's frames
        bool realtime_after;
    } const cases[] = {
        {kWindow / 2, false},     // half: ordinary is tried
        {kWindow / 2 + 1, true},  // most: real time stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.taken_frames << " frames found no processor");
        Frames f;
        f.taken = true;
        f.run(c.taken_frames, kUsual);
        f.taken = false;
        f.run(kWindow - c.taken_frames - (kTolerated + 1), kUsual);
        f.run(kTolerated + 1, kSlow);  // the first second, judged at its end
        EXPECT_EQ(f.priority.realtime(), c.realtime_after);
    }
}

TEST(WorkPriority, ASwitchRefusedOnceIsNeverAskedAgain) {
    Frames f;
    f.grant_ordinary = false;
    f.second(10);
    for (int s = 0; s < 5; ++s) {
        f.second(30);
    }
    EXPECT_EQ(f.switches, std::vector<bool>{false});
}

TEST(WorkPriority, AFailedReturnToRealTimeEndsTheSwitching) {
    Frames f;
    f.second(10);
    f.grant_realtime = false;  // the thread was demoted meanwhile
    for (int s = 0; s < 5; ++s) {
        f.second(30);
    }
    EXPECT_EQ(f.switches, (std::vector<bool>{false, true}));
}

TEST(WorkPriority, WithoutASwitchNothingIsChosen) {
    WorkPriority priority(nullptr, kFrequency);
    std::uint64_t now = 0;
    for (int i = 0; i < 10 * kWindow; ++i) {
        priority.work_begins(now);
        now += i % 4 == 0 ? 40 : kUsual;
        priority.work_ends(now);
    }
    EXPECT_TRUE(priority.realtime());
}

}  // namespace
