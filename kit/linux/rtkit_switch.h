#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace kit {

// Where the switch's thread reads the time and how it waits: the steady clock
// and the condition variable's own waits unless a test scripts them, so that
// it sees when the thread runs and moves its time by hand.
struct SwitchTiming {
    using Clock = std::chrono::steady_clock;
    // Waits on `changed` until notified, or until `deadline` when there is
    // one; may return early, as a condition variable does.
    using Wait = std::function<void(std::unique_lock<std::mutex>&, std::condition_variable& changed,
                                    std::optional<Clock::time_point> deadline)>;

    std::function<Clock::time_point()> now;
    Wait wait;

    static SwitchTiming steady();
};

// Moves a thread that rtkit made real-time between real-time and ordinary
// scheduling. The kernel lets such a thread leave real time but not come back:
// that means asking rtkit again over the bus, which takes milliseconds, and far
// longer on a busy machine, which is when it is asked. So the moves are made on
// a thread of this switch's own and the frames never wait for them; and rtkit
// is asked no oftener than every kAskSpacing, since it serves the whole desktop
// from a small budget (25 requests in 20 s by default) that the audio server
// draws on too.
//
// SDL stops waiting for rtkit's answer after 300 ms, and on a busy machine
// rtkit may grant the request after that: a refusal is not the last word. So
// once refused, the switch keeps looking, every kLateGrantCheck, for a grant
// landing late, and takes it over: the thread then goes where it was last
// sent, and the switching goes on. Else a thread would be left at real time
// with nobody to send it back.
class RtkitSwitch {
  public:
    // Moves `thread`, of this process; true when it went.
    using Move = std::function<bool(pid_t)>;

    // Whether the grant that made the switch was given, or refused.
    enum class Start { granted, refused };

    static constexpr std::chrono::seconds kAskSpacing{2};
    static constexpr std::chrono::milliseconds kLateGrantCheck{250};

    // `thread` is real-time by a grant just made, or ordinary by one just
    // refused. `ask` asks rtkit to make it real-time again, `leave` makes it
    // ordinary, `is_realtime` tells where it is.
    RtkitSwitch(pid_t thread, Move ask, Move leave, Move is_realtime,
                std::chrono::steady_clock::duration ask_spacing = kAskSpacing,
                Start start = Start::granted, SwitchTiming timing = SwitchTiming::steady());
    ~RtkitSwitch();
    RtkitSwitch(const RtkitSwitch&) = delete;
    RtkitSwitch& operator=(const RtkitSwitch&) = delete;

    // Sends the thread one way or the other, soon; the last call wins. False
    // once rtkit has refused to take it back: then nothing is sent unless a
    // late grant turns up, which goes where this last sent it.
    bool send(bool realtime);

  private:
    void serve();

    const pid_t thread_;
    const Move ask_;
    const Move leave_;
    const Move is_realtime_;
    const std::chrono::steady_clock::duration ask_spacing_;
    const SwitchTiming timing_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool wanted_;
    bool realtime_;
    bool refused_;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point asked_;
    std::chrono::steady_clock::time_point looked_;  // for a late grant, last
    std::thread server_;
};

}  // namespace kit
