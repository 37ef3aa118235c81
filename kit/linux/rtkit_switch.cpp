#include "kit/linux/rtkit_switch.h"

#include <utility>

namespace kit {

RtkitSwitch::RtkitSwitch(pid_t thread, Move ask, Move leave, Move is_realtime,
                         std::chrono::steady_clock::duration ask_spacing, Start start)
    : thread_(thread),
      ask_(std::move(ask)),
      leave_(std::move(leave)),
      is_realtime_(std::move(is_realtime)),
      ask_spacing_(ask_spacing),
      wanted_(start == Start::granted),
      realtime_(wanted_),
      refused_(start == Start::refused),
      asked_(std::chrono::steady_clock::now()),
      server_([this] { serve(); }) {}

RtkitSwitch::~RtkitSwitch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_one();
    server_.join();  // at most one bus call to finish
}

bool RtkitSwitch::send(bool realtime) {
    {
        std::lock_guard lock(mutex_);
        wanted_ = realtime;
        if (refused_) {
            return false;
        }
    }
    changed_.notify_one();
    return true;
}

void RtkitSwitch::serve() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (refused_) {
            changed_.wait_for(lock, kLateGrantCheck, [this] { return stopping_; });
            if (!stopping_ && is_realtime_(thread_)) {
                realtime_ = true;
                refused_ = false;
            }
        } else if (wanted_ == realtime_) {
            changed_.wait(lock);
        } else if (!wanted_) {
            realtime_ = !leave_(thread_);
            refused_ = realtime_;  // not to try again at once
        } else if (!changed_.wait_until(lock, asked_ + ask_spacing_,
                                        [this] { return stopping_ || !wanted_; })) {
            asked_ = std::chrono::steady_clock::now();
            lock.unlock();
            const bool granted = ask_(thread_);
            lock.lock();
            realtime_ = granted;
            refused_ = !granted;
        }
    }
}

}  // namespace kit
