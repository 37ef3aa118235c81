// Whether a frame's work runs at real-time priority: judged from how many of
// the last half second's frames found the processors all taken.

#include <gtest/gtest.h>

#include <vector>

#include "kit/work_priority.h"

namespace {

using kit::WorkPriority;

struct Frames {
    std::vector<bool> switches;  // what the thread was asked, in order
    // What the system answers to each.
    bool grant_ordinary = true;
    bool grant_realtime = true;
    bool taken = false;  // what the next reads of the load find
    int probes = 0;      // how often the load was read
    WorkPriority priority;

    explicit Frames(bool with_probe = true)
        : priority(
              [this](bool realtime) {
                  switches.push_back(realtime);
                  return realtime ? grant_realtime : grant_ordinary;
              },
              with_probe ? kit::LoadProbe([this] {
                  ++probes;
                  return taken;
              })
                         : nullptr) {}

    void run(int count) {
        for (int i = 0; i < count; ++i) {
            priority.work_begins();
            priority.work_ends();
        }
    }
    void run(int count, bool taken_now) {
        taken = taken_now;
        run(count);
    }
    // Whether the next frame's work ran at ordinary priority: the thread
    // asked to leave real time for it and come back for the wait after.
    bool next_frame_eased() {
        switches.clear();
        run(1);
        const bool eased = switches == std::vector<bool>{false, true};
        EXPECT_TRUE(eased || switches.empty()) << "asked for one way without the other";
        return eased;
    }
};

TEST(WorkPriority, WithRoomTheWorkIsOrdinaryAndEachWaitRealTime) {
    Frames f;
    f.run(3, false);
    EXPECT_EQ(f.switches, (std::vector<bool>{false, true, false, true, false, true}));
    f.run(600, false);
    EXPECT_FALSE(f.priority.realtime());
    EXPECT_EQ(f.switches.size(), 2u * 603);
    EXPECT_EQ(f.probes, 603) << "the load is read once a frame";
}

// Most is 20 of the last 30 frames; the frames may come in any order.
TEST(WorkPriority, TheWorkGoesToRealTimeWhenMostOfTheLastHalfSecondFoundNoRoom) {
    struct Case {
        const char* load;
        std::vector<bool> pattern;  // repeated over the frames
        int frames;
        bool realtime_after;
    } const cases[] = {
        {"19 frames taken", {true}, 19, false},
        {"20 frames taken", {true}, 20, true},
        {"two frames in three taken, for half a second", {true, true, false}, 30, true},
        {"two in three, but only 28 frames yet", {true, true, false}, 28, false},
        {"one frame in two taken, for a minute", {true, false}, 3600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load);
        Frames f;
        for (int i = 0; i < c.frames; ++i) {
            f.run(1, c.pattern[i % c.pattern.size()]);
        }
        EXPECT_EQ(f.priority.realtime(), c.realtime_after);
        EXPECT_EQ(f.next_frame_eased(), !c.realtime_after);
    }
}

// Old reads leave the window: 11 of the last 30 taken keeps the work at real
// time, 10 sends it back.
TEST(WorkPriority, TheWorkLeavesRealTimeOnlyWhenFewOfTheLastHalfSecondFoundNoRoom) {
    Frames f;
    f.run(60, true);
    ASSERT_TRUE(f.priority.realtime());
    f.switches.clear();
    f.run(19, false);
    EXPECT_TRUE(f.priority.realtime());
    EXPECT_TRUE(f.switches.empty()) << "real-time work is not switched";
    f.run(1, false);
    EXPECT_FALSE(f.priority.realtime());
    EXPECT_TRUE(f.next_frame_eased());
}

// A load that comes and goes keeps the work where it is, either way.
TEST(WorkPriority, AHalfTakenMachineKeepsTheWayItHas) {
    Frames busy;
    busy.run(30, true);
    ASSERT_TRUE(busy.priority.realtime());
    Frames roomy;
    for (int i = 0; i < 3600; ++i) {
        busy.run(1, i % 2 == 0);
        roomy.run(1, i % 2 == 0);
        ASSERT_TRUE(busy.priority.realtime()) << "frame " << i;
        ASSERT_FALSE(roomy.priority.realtime()) << "frame " << i;
    }
}

TEST(WorkPriority, ARefusedSwitchIsNeverAskedAgain) {
    struct Case {
        const char* refused;
        bool grant_ordinary;
        bool grant_realtime;
        std::vector<bool> asked;
        bool realtime_after;  // where the work stays
    } const cases[] = {
        {"leaving real time (rtkit's grant)", false, true, {false}, true},
        {"coming back (demoted meanwhile)", true, false, {false, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        Frames f;
        f.grant_ordinary = c.grant_ordinary;
        f.grant_realtime = c.grant_realtime;
        f.run(5, false);
        f.run(60, true);
        f.run(60, false);
        EXPECT_EQ(f.switches, c.asked);
        EXPECT_EQ(f.priority.realtime(), c.realtime_after);
        EXPECT_EQ(f.probes, 0) << "with nothing left to choose the load is not read";
    }
}

// Not granted, there is nothing to switch and the load is never read.
TEST(WorkPriority, WithoutASwitchNothingIsAskedOrRead) {
    int probes = 0;
    WorkPriority priority(nullptr, [&] {
        ++probes;
        return true;
    });
    for (int i = 0; i < 100; ++i) {
        priority.work_begins();
        priority.work_ends();
    }
    EXPECT_EQ(probes, 0);
}

// With no way to read the load, the machine is taken to have room.
TEST(WorkPriority, WithoutAProbeTheWorkStaysOrdinary) {
    Frames f(false);
    f.run(120, true);
    EXPECT_FALSE(f.priority.realtime());
    EXPECT_TRUE(f.next_frame_eased());
}

}  // namespace
