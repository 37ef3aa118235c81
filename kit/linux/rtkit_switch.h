#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kit {

// Moves a thread that rtkit made real-time between real-time and ordinary
// scheduling. The kernel lets such a thread leave real time but not come back:
// that means asking rtkit again over the bus, which takes milliseconds, and far
// longer on a busy machine, which is when it is asked. So the moves are made on
// a thread of this switch's own and the frames never wait for them; and rtkit
// is asked no oftener than every kAskSpacing, since it serves the whole desktop
// from a small budget (25 requests in 20 s by default) that the audio server
// draws on too.
class RtkitSwitch {
  public:
    // Moves `thread`, of this process; true when it went.
    using Move = std::function<bool(pid_t)>;

    static constexpr std::chrono::seconds kAskSpacing{2};

    // `thread` is real-time, by a grant just made. `ask` asks rtkit to make
    // it real-time again, `leave` makes it ordinary.
    RtkitSwitch(pid_t thread, Move ask, Move leave,
                std::chrono::steady_clock::duration ask_spacing = kAskSpacing);
    ~RtkitSwitch();
    RtkitSwitch(const RtkitSwitch&) = delete;
    RtkitSwitch& operator=(const RtkitSwitch&) = delete;

    // Sends the thread one way or the other, soon; the last call wins. False,
    // with nothing sent, once rtkit has refused to take it back.
    bool send(bool realtime);

  private:
    void serve();

    const pid_t thread_;
    const Move ask_;
    const Move leave_;
    const std::chrono::steady_clock::duration ask_spacing_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool wanted_ = true;
    bool realtime_ = true;
    bool refused_ = false;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point asked_;
    std::thread server_;
};

}  // namespace kit
