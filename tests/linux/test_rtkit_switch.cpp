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

// What the switch did, in order: 'L' for a leave, 'A' for an ask, with when.
struct Calls {
    std::mutex mutex;
    std::string kinds;
    std::vector<Clock::time_point> times;
    bool grant = true;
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
            return kind == 'L' || grant;
        };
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
    kit::RtkitSwitch rtkit(kThread, calls.record('A'), calls.record('L'), spacing);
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
    kit::RtkitSwitch rtkit(kThread, calls.record('A'), calls.record('L'));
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
        kit::RtkitSwitch rtkit(kThread, calls.record('A'), calls.record('L'), spacing);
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
    kit::RtkitSwitch rtkit(kThread, calls.record('A'), calls.record('L'), 0s);
    rtkit.send(false);
    ASSERT_TRUE(calls.reach("L"));
    rtkit.send(true);
    ASSERT_TRUE(calls.reach("La"));
    rtkit.send(false);
    answer.set_value();
    EXPECT_TRUE(calls.reach("LaAL"));
}

TEST(RtkitSwitch, ARefusalEndsTheSwitching) {
    Calls calls;
    calls.grant = false;
    kit::RtkitSwitch rtkit(kThread, calls.record('A'), calls.record('L'), 0s);
    rtkit.send(false);
    ASSERT_TRUE(calls.reach("L"));
    rtkit.send(true);
    ASSERT_TRUE(calls.reach("LA"));
    bool refused = false;
    for (const auto end = Clock::now() + 10s; !refused && Clock::now() < end;) {
        refused = !rtkit.send(false);
    }
    EXPECT_TRUE(refused) << "sends still taken after rtkit refused";
    EXPECT_FALSE(rtkit.send(true));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls.seen(), "LA");
}

// Ending the switch (the game's last frame) does not wait out the spacing.
TEST(RtkitSwitch, EndingItCallsOffAReturnNotYetAsked) {
    Calls calls;
    std::optional<kit::RtkitSwitch> rtkit;
    rtkit.emplace(kThread, calls.record('A'), calls.record('L'), 60s);
    rtkit->send(false);
    ASSERT_TRUE(calls.reach("L"));
    rtkit->send(true);
    const Clock::time_point start = Clock::now();
    rtkit.reset();
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_EQ(calls.seen(), "L");
}

}  // namespace
