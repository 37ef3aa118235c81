// The frame thread's moves under an rtkit grant: leaving real time at once,
// coming back by asking rtkit again, on a thread of the switch's own and no
// oftener than its spacing. rtkit itself is faked; the hostile real-time check
// runs the game against a real one.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/linux/rtkit_switch.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr pid_t kThread = 4242;

// What the switch did, in order: 'L' for a leave, 'A' for an ask, with when;
// and where that left the thread.
struct Calls {
    std::mutex mutex;
    std::string kinds;
    std::vector<Clock::time_point> times;
    bool grant = true;
    bool realtime = true;
    std::shared_future<void> asks_answer;  // when valid, an ask waits for it

    kit::RtkitSwitch::Move record(char kind) {
        return [this, kind](pid_t thread) {
            EXPECT_EQ(thread, kThread);
            if (kind == 'A' && asks_answer.valid()) {
                {
                    std::lock_guard lock(mutex);
                    kinds += 'a';  // under way
                }
                asks_answer.wait();
            }
            std::lock_guard lock(mutex);
            kinds += kind;
            times.push_back(Clock::now());
            realtime = kind == 'A' && grant;
            return kind == 'L' || grant;
        };
    }
    kit::RtkitSwitch::Move probe() {
        return [this](pid_t thread) {
            EXPECT_EQ(thread, kThread);
            std::lock_guard lock(mutex);
            return realtime;
        };
    }
    // rtkit granting a request after the switch stopped waiting for it.
    void grant_late() {
        std::lock_guard lock(mutex);
        realtime = true;
    }
    bool is_realtime() {
        std::lock_guard lock(mutex);
        return realtime;
    }
    std::string seen() {
        std::lock_guard lock(mutex);
        return kinds;
    }
    // Waits up to 10 s for the calls to read `want`.
    bool reach(const std::string& want) {
        for (const auto end = Clock::now() + 10s; Clock::now() < end;) {
            if (seen() == want) {
                return true;
            }
            std::this_thread::sleep_for(1ms);
        }
        ADD_FAILURE() << "calls are '" << seen() << "', want '" << want << "'";
        return false;
    }
};

TEST(RtkitSwitch, LeavesAtOnceAndAsksBackNoSoonerThanItsSpacing) {
    Calls calls;
    const auto spacing = 300ms;
    const Clock::time_point made = Clock::now();
    kit::RtkitSwitch rtkit(kThread, calls.record('A'), calls.record('L'), calls.probe(), spacing);
    EXPECT_TRUE(rtkit.send(false));
    ASSERT_TRUE(calls.reach("L"));
    EXPECT_TRUE(rtkit.send(true));
    ASSERT_TRUE(calls.reach("LA"));
    // The grant that made the switch counts as the first ask.
    EXPECT_GE(calls.times[1] - made, spacing);
    EXPECT_TRUE(rtkit.send(false));
    EXPECT_TRUE(rtkit.send(true));  // the last call wins: no leave, no ask
    EXPECT_TRUE(rtkit.send(false));
    ASSERT_TRUE(calls.reach("LAL"));
    EXPECT_TRUE(rtkit.send(true));
    ASSERT_TRUE(calls.reach("LALA"));
    EXPECT_GE(calls.times[3] - calls.times[1], spacing);
}

// rtkit serves the whole desktop, the audio server among it, from 25 requests
// in 20 s: left to its own spacing, the switch asks no sooner than 2 s after
// the grant that made it, so it never takes more than 10 of them.
TEST(RtkitSwitch, OfItsOwnAccordItAsksRtkitNoOftenerThanEveryTwoSeconds) {
    Calls calls;
    const Clock::time_point made = Clock::now();
    kit::RtkitSwitch rtkit(kThread, calls.record('A'), calls.record('L'), calls.probe());
    rtkit.send(false);
    ASSERT_TRUE(calls.reach("L"));
    rtkit.send(true);
    ASSERT_TRUE(calls.reach("LA"));
    EXPECT_GE(calls.times[1] - made, 2s);
}

TEST(RtkitSwitch, AReturnCalledOffBeforeItsTurnIsNeverAsked) {
    Calls calls;
    const auto spacing = 300ms;
    {
        kit::RtkitSwitch rtkit(kThread, calls.record('A'), calls.record('L'), calls.probe(),
                               spacing);
        rtkit.send(false);
        ASSERT_TRUE(calls.reach("L"));
        rtkit.send(true);
        // Long enough for the switch to be waiting for its turn.
        std::this_thread::sleep_for(spacing / 3);
        rtkit.send(false);
        std::this_thread::sleep_for(3 * spacing);
    }
    EXPECT_EQ(calls.seen(), "L");
}

// The thread would stay at real time if the leave that came while rtkit was
// being asked were dropped: the grant lands after it.
TEST(RtkitSwitch, ALeaveWhileRtkitIsAskedFollowsTheGrant) {
    Calls calls;
    std::promise<void> answer;
    calls.asks_answer = answer.get_future().share();
    kit::RtkitSwitch rtkit(kThread, calls.record('A'), calls.record('L'), calls.probe(), 0s);
    rtkit.send(false);
    ASSERT_TRUE(calls.reach("L"));
    rtkit.send(true);
    ASSERT_TRUE(calls.reach("La"));
    rtkit.send(false);
    answer.set_value();
    EXPECT_TRUE(calls.reach("LaAL"));
}

// Sends the thread back, asks for a return, which rtkit refuses (calls.grant
// false), and waits for the switch to turn sends down.
void refuse_a_return(Calls& calls, kit::RtkitSwitch& rtkit) {
    rtkit.send(false);
    ASSERT_TRUE(calls.reach("L"));
    rtkit.send(true);
    ASSERT_TRUE(calls.reach("LA"));
    bool refused = false;
    for (const auto end = Clock::now() + 10s; !refused && Clock::now() < end;) {
        refused = !rtkit.send(true);
    }
    ASSERT_TRUE(refused) << "sends still taken after rtkit refused";
}

TEST(RtkitSwitch, ARefusalEndsTheSwitching) {
    Calls calls;
    calls.grant = false;
    kit::RtkitSwitch rtkit(kThread, calls.record('A'), calls.record('L'), calls.probe(), 0s);
    ASSERT_NO_FATAL_FAILURE(refuse_a_return(calls, rtkit));
    EXPECT_FALSE(rtkit.send(false));
    EXPECT_FALSE(rtkit.send(true));
    // Not asked again, however long it watches for a late grant.
    std::this_thread::sleep_for(3 * kit::RtkitSwitch::kLateGrantCheck);
    EXPECT_EQ(calls.seen(), "LA");
}

// A grant that lands after the ask was given up on is taken over: the thread
// goes where it was last sent, and the switching goes on from there.
TEST(RtkitSwitch, AGrantLandingAfterTheRefusalIsTakenOver) {
    for (const bool last_sent : {true, false}) {
        SCOPED_TRACE(last_sent ? "last sent to real time" : "last sent back");
        Calls calls;
        calls.grant = false;
        kit::RtkitSwitch rtkit(kThread, calls.record('A'), calls.record('L'), calls.probe(), 0s);
        ASSERT_NO_FATAL_FAILURE(refuse_a_return(calls, rtkit));
        EXPECT_FALSE(rtkit.send(last_sent));
        calls.grant_late();
        if (last_sent) {
            // Taken over at real time: sends are taken again, and move it.
            bool taken = false;
            for (const auto end = Clock::now() + 10s; !taken && Clock::now() < end;) {
                std::this_thread::sleep_for(1ms);
                taken = rtkit.send(true);
            }
            ASSERT_TRUE(taken) << "the late grant was never taken over";
            EXPECT_EQ(calls.seen(), "LA");
            EXPECT_TRUE(rtkit.send(false));
            EXPECT_TRUE(calls.reach("LAL"));
        } else {
            EXPECT_TRUE(calls.reach("LAL")) << "the late grant kept the thread at real time";
            EXPECT_TRUE(rtkit.send(true));
            EXPECT_TRUE(calls.reach("LALA"));
        }
    }
}

// Made after a refusal at the start (the game then runs as refused), the
// switch sends back a grant that lands later.
TEST(RtkitSwitch, MadeRefusedItSendsBackALateGrant) {
    Calls calls;
    calls.realtime = false;
    kit::RtkitSwitch rtkit(kThread, calls.record('A'), calls.record('L'), calls.probe(), 0s,
                           kit::RtkitSwitch::Start::refused);
    EXPECT_FALSE(rtkit.send(false));
    std::this_thread::sleep_for(2 * kit::RtkitSwitch::kLateGrantCheck);
    EXPECT_EQ(calls.seen(), "") << "nothing to do before the grant";
    calls.grant_late();
    EXPECT_TRUE(calls.reach("L"));
    EXPECT_FALSE(calls.is_realtime());
}

// Ending the switch (the game's last frame) does not wait out the spacing.
TEST(RtkitSwitch, EndingItCallsOffAReturnNotYetAsked) {
    Calls calls;
    std::optional<kit::RtkitSwitch> rtkit;
    rtkit.emplace(kThread, calls.record('A'), calls.record('L'), calls.probe(), 60s);
    rtkit->send(false);
    ASSERT_TRUE(calls.reach("L"));
    rtkit->send(true);
    const Clock::time_point start = Clock::now();
    rtkit.reset();
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_EQ(calls.seen(), "L");
}

}  // namespace
