// The frame thread's moves under an rtkit grant: leaving real time at once,
// coming back by asking rtkit again, on a thread of the switch's own and no
// oftener than its spacing. rtkit itself is faked; the hostile real-time check
// runs the game against a real one.
//
// The switch's time is scripted (ScriptedTime): it moves only when a test
// moves it, and the test sees each wait of the switch's thread with the time
// it read, so "nothing happened" means the thread ran and chose to wait, on a
// busy machine as on an idle one. One test keeps the steady clock, to see the
// switch's own timing wired.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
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
constexpr auto kCheck = kit::RtkitSwitch::kLateGrantCheck;

// Real time allowed for the switch's thread to get where a test waits for
// it; only a broken switch ever uses it up.
constexpr auto kGuard = 30s;

// A clock that stands still until advanced; the switch's thread reports each
// wait it begins, with the time it read then and the deadline it waits for.
class ScriptedTime {
  public:
    struct Wait {
        Clock::time_point at;
        std::optional<Clock::time_point> deadline;
    };

    Clock::time_point now() const { return kStart + Clock::duration(offset_.load()); }

    kit::SwitchTiming timing() {
        return {.now = [this] { return now(); },
                .wait =
                    [this](std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                           std::optional<Clock::time_point> deadline) {
                        {
                            std::lock_guard seen(mutex_);
                            switch_mutex_ = lock.mutex();
                            changed_ = &changed;
                            waits_.push_back({now(), deadline});
                        }
                        seen_.notify_all();
                        // Woken by a send, the end, or advance(); the switch
                        // looks at the time again whatever woke it.
                        changed.wait(lock);
                    }};
    }

    // Moves the time on and wakes the switch's thread to look at it. Under
    // the switch's own lock, so that the thread either reads the new time or
    // is already waiting when woken.
    void advance(Clock::duration by) {
        std::mutex* switch_mutex;
        std::condition_variable* changed;
        {
            std::lock_guard seen(mutex_);
            switch_mutex = switch_mutex_;
            changed = changed_;
        }
        ASSERT_NE(switch_mutex, nullptr) << "advanced before the switch ever waited";
        {
            std::lock_guard hold(*switch_mutex);
            offset_ += by.count();
        }
        changed->notify_all();
    }

    std::size_t waits() {
        std::lock_guard seen(mutex_);
        return waits_.size();
    }

    // Waits for the switch's thread to begin a wait, from the `from`-th on,
    // having read the time as it stands now, with `deadline`.
    bool waiting(std::optional<Clock::time_point> deadline, std::size_t from = 0) {
        const Clock::time_point at = now();
        std::unique_lock seen(mutex_);
        const bool met = seen_.wait_for(seen, kGuard, [&] {
            for (std::size_t i = from; i < waits_.size(); ++i) {
                if (waits_[i].at == at && waits_[i].deadline == deadline) {
                    return true;
                }
            }
            return false;
        });
        if (!met) {
            ADD_FAILURE() << "the switch never waited at " << (at - kStart).count() << " ns"
                          << (deadline ? " with a deadline of " +
                                             std::to_string((*deadline - kStart).count()) + " ns"
                                       : std::string(" for a send"));
        }
        return met;
    }

    static constexpr Clock::time_point kStart = Clock::time_point(1h);

  private:
    std::atomic<Clock::rep> offset_ = 0;
    std::mutex mutex_;
    std::condition_variable seen_;
    std::mutex* switch_mutex_ = nullptr;
    std::condition_variable* changed_ = nullptr;
    std::vector<Wait> waits_;
};

// What the switch did, in order: 'L' for a leave, 'A' for an ask, with when
// by the clock given; and where that left the thread.
struct Calls {
    explicit Calls(std::function<Clock::time_point()> clock = Clock::now, bool realtime = true)
        : clock(std::move(clock)), realtime(realtime) {}

    std::function<Clock::time_point()> clock;
    std::mutex mutex;
    std::string kinds;
    std::vector<Clock::time_point> times;
    int probes = 0;
    bool grant = true;
    bool realtime;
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
            times.push_back(clock());
            realtime = kind == 'A' && grant;
            return kind == 'L' || grant;
        };
    }
    kit::RtkitSwitch::Move probe() {
        return [this](pid_t thread) {
            EXPECT_EQ(thread, kThread);
            std::lock_guard lock(mutex);
            ++probes;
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
    int looks() {
        std::lock_guard lock(mutex);
        return probes;
    }
    std::string seen() {
        std::lock_guard lock(mutex);
        return kinds;
    }
    Clock::time_point time(std::size_t i) {
        std::lock_guard lock(mutex);
        return times.at(i);
    }
    // Waits for the calls to read `want`.
    bool reach(const std::string& want) {
        for (const auto end = Clock::now() + kGuard; Clock::now() < end;) {
            if (seen() == want) {
                return true;
            }
            std::this_thread::sleep_for(1ms);
        }
        ADD_FAILURE() << "calls are '" << seen() << "', want '" << want << "'";
        return false;
    }
};

// A switch on scripted time, made at ScriptedTime::kStart.
struct Scripted {
    explicit Scripted(Clock::duration spacing = kit::RtkitSwitch::kAskSpacing,
                      kit::RtkitSwitch::Start start = kit::RtkitSwitch::Start::granted,
                      bool realtime = true)
        : calls([this] { return time.now(); }, realtime),
          rtkit(kThread, calls.record('A'), calls.record('L'), calls.probe(), spacing, start,
                time.timing()) {}

    ScriptedTime time;
    Calls calls;
    kit::RtkitSwitch rtkit;
};

// On the steady clock, as the game runs it: the spacing from the grant that
// made the switch is waited out in real time. Only a lower bound from a time
// before the switch was made, which a busy machine can only lengthen; the
// spacing after each ask is pinned on scripted time below, where the time the
// switch read is known.
TEST(RtkitSwitch, OnTheSteadyClockItAsksBackNoSoonerThanItsSpacing) {
    Calls calls;
    const auto spacing = 300ms;
    const Clock::time_point made = Clock::now();
    kit::RtkitSwitch rtkit(kThread, calls.record('A'), calls.record('L'), calls.probe(), spacing);
    EXPECT_TRUE(rtkit.send(false));
    ASSERT_TRUE(calls.reach("L"));
    EXPECT_TRUE(rtkit.send(true));
    ASSERT_TRUE(calls.reach("LA"));
    EXPECT_GE(calls.time(1) - made, spacing);
    EXPECT_TRUE(rtkit.send(false));
    ASSERT_TRUE(calls.reach("LAL"));
}

// Waits out the spacing from the grant that made the switch, which counts as
// the first ask, and then from each ask: not asked a nanosecond before.
TEST(RtkitSwitch, LeavesAtOnceAndAsksBackNoSoonerThanItsSpacing) {
    const auto spacing = 300ms;
    Scripted s(spacing);
    const Clock::time_point made = ScriptedTime::kStart;
    EXPECT_TRUE(s.rtkit.send(false));
    ASSERT_TRUE(s.calls.reach("L"));
    EXPECT_EQ(s.calls.time(0), made);  // at once
    EXPECT_TRUE(s.rtkit.send(true));
    ASSERT_TRUE(s.time.waiting(made + spacing));
    ASSERT_NO_FATAL_FAILURE(s.time.advance(spacing - 1ns));
    ASSERT_TRUE(s.time.waiting(made + spacing));
    EXPECT_EQ(s.calls.seen(), "L");
    ASSERT_NO_FATAL_FAILURE(s.time.advance(1ns));
    ASSERT_TRUE(s.calls.reach("LA"));
    EXPECT_EQ(s.calls.time(1), made + spacing);

    EXPECT_TRUE(s.rtkit.send(false));
    EXPECT_TRUE(s.rtkit.send(true));  // the last call wins: no leave, no ask
    EXPECT_TRUE(s.rtkit.send(false));
    ASSERT_TRUE(s.calls.reach("LAL"));
    EXPECT_TRUE(s.rtkit.send(true));
    ASSERT_TRUE(s.time.waiting(made + 2 * spacing));
    ASSERT_NO_FATAL_FAILURE(s.time.advance(spacing - 1ns));
    ASSERT_TRUE(s.time.waiting(made + 2 * spacing));
    EXPECT_EQ(s.calls.seen(), "LAL");
    ASSERT_NO_FATAL_FAILURE(s.time.advance(1ns));
    ASSERT_TRUE(s.calls.reach("LALA"));
    EXPECT_EQ(s.calls.time(3), made + 2 * spacing);
}

// rtkit serves the whole desktop, the audio server among it, from 25 requests
// in 20 s: left to its own spacing, the switch asks no sooner than 2 s after
// the grant that made it, so it never takes more than 10 of them.
TEST(RtkitSwitch, OfItsOwnAccordItAsksRtkitNoOftenerThanEveryTwoSeconds) {
    Scripted s;
    const Clock::time_point made = ScriptedTime::kStart;
    s.rtkit.send(false);
    ASSERT_TRUE(s.calls.reach("L"));
    s.rtkit.send(true);
    ASSERT_TRUE(s.time.waiting(made + 2s));
    ASSERT_NO_FATAL_FAILURE(s.time.advance(2s - 1ns));
    ASSERT_TRUE(s.time.waiting(made + 2s));
    EXPECT_EQ(s.calls.seen(), "L");
    ASSERT_NO_FATAL_FAILURE(s.time.advance(1ns));
    ASSERT_TRUE(s.calls.reach("LA"));
}

TEST(RtkitSwitch, AReturnCalledOffBeforeItsTurnIsNeverAsked) {
    const auto spacing = 300ms;
    Scripted s(spacing);
    const Clock::time_point made = ScriptedTime::kStart;
    s.rtkit.send(false);
    ASSERT_TRUE(s.calls.reach("L"));
    s.rtkit.send(true);
    ASSERT_TRUE(s.time.waiting(made + spacing));  // waiting for its turn
    const std::size_t turn = s.time.waits();
    s.rtkit.send(false);
    ASSERT_TRUE(s.time.waiting(std::nullopt, turn));  // called off: waits for a send
    ASSERT_NO_FATAL_FAILURE(s.time.advance(3 * spacing));
    ASSERT_TRUE(s.time.waiting(std::nullopt));  // looked again, long past its turn
    EXPECT_EQ(s.calls.seen(), "L");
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
    for (const auto end = Clock::now() + kGuard; !refused && Clock::now() < end;) {
        refused = !rtkit.send(true);
    }
    ASSERT_TRUE(refused) << "sends still taken after rtkit refused";
}

// After a refusal the switch only looks for a late grant, once every
// kLateGrantCheck, and never asks again.
TEST(RtkitSwitch, ARefusalEndsTheSwitching) {
    Scripted s(0s);
    s.calls.grant = false;
    ASSERT_NO_FATAL_FAILURE(refuse_a_return(s.calls, s.rtkit));
    const Clock::time_point refused = ScriptedTime::kStart;  // asked at once, refused
    EXPECT_FALSE(s.rtkit.send(false));
    EXPECT_FALSE(s.rtkit.send(true));
    for (int look = 1; look <= 3; ++look) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(s.time.waiting(refused + look * kCheck));
        EXPECT_EQ(s.calls.looks(), look - 1);
        ASSERT_NO_FATAL_FAILURE(s.time.advance(kCheck));
    }
    ASSERT_TRUE(s.time.waiting(refused + 4 * kCheck));
    EXPECT_EQ(s.calls.looks(), 3);
    EXPECT_EQ(s.calls.seen(), "LA");
}

// A grant that lands after the ask was given up on is taken over at the
// next look: the thread goes where it was last sent, and the switching goes
// on from there.
TEST(RtkitSwitch, AGrantLandingAfterTheRefusalIsTakenOver) {
    for (const bool last_sent : {true, false}) {
        SCOPED_TRACE(last_sent ? "last sent to real time" : "last sent back");
        Scripted s(0s);
        s.calls.grant = false;
        ASSERT_NO_FATAL_FAILURE(refuse_a_return(s.calls, s.rtkit));
        const Clock::time_point refused = ScriptedTime::kStart;
        EXPECT_FALSE(s.rtkit.send(last_sent));
        s.calls.grant_late();
        ASSERT_TRUE(s.time.waiting(refused + kCheck));
        ASSERT_NO_FATAL_FAILURE(s.time.advance(kCheck - 1ns));
        ASSERT_TRUE(s.time.waiting(refused + kCheck));
        EXPECT_FALSE(s.rtkit.send(last_sent)) << "taken over before its look";
        ASSERT_NO_FATAL_FAILURE(s.time.advance(1ns));
        if (last_sent) {
            // Taken over at real time: sends are taken again, and move it.
            ASSERT_TRUE(s.time.waiting(std::nullopt));
            EXPECT_EQ(s.calls.seen(), "LA");
            EXPECT_TRUE(s.rtkit.send(true));
            EXPECT_TRUE(s.rtkit.send(false));
            EXPECT_TRUE(s.calls.reach("LAL"));
        } else {
            EXPECT_TRUE(s.calls.reach("LAL")) << "the late grant kept the thread at real time";
            EXPECT_TRUE(s.rtkit.send(true));
            EXPECT_TRUE(s.calls.reach("LALA"));
        }
    }
}

// Made after a refusal at the start (the game then runs as refused), the
// switch sends back a grant that lands later, and does nothing before it.
TEST(RtkitSwitch, MadeRefusedItSendsBackALateGrant) {
    Scripted s(0s, kit::RtkitSwitch::Start::refused, false);
    const Clock::time_point made = ScriptedTime::kStart;
    EXPECT_FALSE(s.rtkit.send(false));
    for (int look = 1; look <= 2; ++look) {
        ASSERT_TRUE(s.time.waiting(made + look * kCheck));
        ASSERT_NO_FATAL_FAILURE(s.time.advance(kCheck));
    }
    ASSERT_TRUE(s.time.waiting(made + 3 * kCheck));
    EXPECT_EQ(s.calls.looks(), 2);
    EXPECT_EQ(s.calls.seen(), "") << "nothing to do before the grant";
    s.calls.grant_late();
    ASSERT_NO_FATAL_FAILURE(s.time.advance(kCheck));
    EXPECT_TRUE(s.calls.reach("L"));
    EXPECT_FALSE(s.calls.is_realtime());
}

// Ending the switch (the game's last frame) does not wait out the spacing: on
// the steady clock, a minute's spacing against a bound of ten seconds.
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
