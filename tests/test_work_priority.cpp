// Whether the frame thread keeps its real-time priority: judged from how many
// of the last half second's frames found the processors all taken.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/frame_priority.h"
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
            priority.frame_done();
        }
    }
    void run(int count, bool taken_now) {
        taken = taken_now;
        run(count);
    }
};

using Moves = std::vector<bool>;

TEST(WorkPriority, WithRoomTheThreadLeavesRealTimeAfterItsFirstFrame) {
    Frames f;
    EXPECT_TRUE(f.priority.realtime()) << "granted, the thread starts at real time";
    f.run(1, false);
    EXPECT_EQ(f.switches, Moves{false});
    f.run(600, false);
    EXPECT_FALSE(f.priority.realtime());
    EXPECT_EQ(f.switches, Moves{false}) << "moved once, not every frame";
    EXPECT_EQ(f.probes, 601) << "the load is read once a frame";
}

// Most is 20 of the last 30 frames; the frames may come in any order.
TEST(WorkPriority, TheThreadGoesToRealTimeWhenMostOfTheLastHalfSecondFoundNoRoom) {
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
        // The first frame found few taken and left real time.
        EXPECT_EQ(f.switches, c.realtime_after ? (Moves{false, true}) : Moves{false});
    }
}

// Old reads leave the window: 11 of the last 30 taken keeps the thread at
// real time, 10 sends it back.
TEST(WorkPriority, TheThreadLeavesRealTimeOnlyWhenFewOfTheLastHalfSecondFoundNoRoom) {
    Frames f;
    f.run(60, true);
    ASSERT_TRUE(f.priority.realtime());
    f.switches.clear();
    f.run(19, false);
    EXPECT_TRUE(f.priority.realtime());
    EXPECT_TRUE(f.switches.empty());
    f.run(1, false);
    EXPECT_FALSE(f.priority.realtime());
    EXPECT_EQ(f.switches, Moves{false});
}

// A load that comes and goes keeps the thread where it is, either way.
TEST(WorkPriority, AHalfTakenMachineKeepsTheWayItHas) {
    Frames busy;
    busy.run(30, true);
    ASSERT_TRUE(busy.priority.realtime());
    Frames roomy;
    roomy.run(1, false);
    ASSERT_FALSE(roomy.priority.realtime());
    for (int i = 0; i < 3600; ++i) {
        busy.run(1, i % 2 == 0);
        roomy.run(1, i % 2 == 0);
        ASSERT_TRUE(busy.priority.realtime()) << "frame " << i;
        ASSERT_FALSE(roomy.priority.realtime()) << "frame " << i;
    }
    EXPECT_EQ(busy.switches, (Moves{false, true}));
    EXPECT_EQ(roomy.switches, Moves{false});
}

TEST(WorkPriority, ARefusedSwitchIsNeverAskedAgain) {
    struct Case {
        const char* refused;
        bool grant_ordinary;
        bool grant_realtime;
        Moves asked;
        bool realtime_after;  // where the thread stays
        int probes;           // frames read before the refusal
    } const cases[] = {
        {"leaving real time (Windows' scheduler keeps it)", false, true, {false}, true, 1},
        {"coming back (rtkit refused, or demoted meanwhile)",
         true,
         false,
         {false, true},
         false,
         5 + 20},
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
        EXPECT_EQ(f.probes, c.probes) << "with nothing left to choose the load is not read";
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
        priority.frame_done();
    }
    EXPECT_EQ(probes, 0);
}

// With no way to read the load, the machine is taken to have room.
TEST(WorkPriority, WithoutAProbeTheThreadRunsOrdinary) {
    Frames f(false);
    f.run(120, true);
    EXPECT_FALSE(f.priority.realtime());
    EXPECT_EQ(f.switches, Moves{false});
}

// The frame loop's turn: asked for as the loop starts, judged after each
// frame only when granted, given back once when the frames are over.
TEST(FrameThreadPriority, RaisesFirstSwitchesOnlyWhenGrantedAndLowersOnce) {
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "granted" : "refused");
        std::vector<std::string> calls;
        kit::FrameThreadPriority thread({.raise =
                                             [&] {
                                                 calls.push_back("raise");
                                                 return granted;
                                             },
                                         .switch_to =
                                             [&](bool realtime) {
                                                 calls.push_back(realtime ? "realtime"
                                                                          : "ordinary");
                                                 return true;
                                             },
                                         .all_taken =
                                             [&] {
                                                 calls.push_back("load");
                                                 return false;
                                             },
                                         .lower = [&] { calls.push_back("lower"); }});
        EXPECT_EQ(calls, std::vector<std::string>{"raise"});
        thread.frame_done();
        thread.frame_done();
        thread.frames_over();
        thread.frames_over();
        const std::vector<std::string> expected =
            granted ? std::vector<std::string>{"raise", "load", "ordinary", "load", "lower"}
                    : std::vector<std::string>{"raise", "lower"};
        EXPECT_EQ(calls, expected);
    }
}

// None given, nothing is called: an empty call would throw.
TEST(FrameThreadPriority, WithNothingGivenNothingIsCalled) {
    EXPECT_NO_THROW({
        kit::FrameThreadPriority thread({});
        thread.frame_done();
        thread.frames_over();
    });
}

}  // namespace
