/*
 * Keeps the scheduling that is wanted and the one the thread has under one mutex, and a server
 * thread brings the second to the first. send only records the wish and wakes the server; serve
 * compares the two, then makes the move or waits until something falls due. After a refusal wishes
 * are still recorded, but nothing moves until a check finds the thread at real time.
 */
#include "kit/linux/rtkit_switch.h"

#include <utility>

namespace kit {

SwitchTiming SwitchTiming::steady() {
    return {.now = Clock::now,
            .wait = [](std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                       std::optional<Clock::time_point> deadline) {
                if (deadline) {
                    changed.wait_until(lock, *deadline);
                } else {
                    changed.wait(lock);
                }
            }};
}

// server_ is declared last, so it starts once every member serve reads is made. asked_ starts at
// the present time, so the first new request also keeps the spacing.
RtkitSwitch::RtkitSwitch(pid_t thread, Move ask, Move leave, Move is_realtime,
                         std::chrono::steady_clock::duration ask_spacing, Start start,
                         SwitchTiming timing)
    : thread_(thread),
      ask_(std::move(ask)),
      leave_(std::move(leave)),
      is_realtime_(std::move(is_realtime)),
      ask_spacing_(ask_spacing),
      timing_(std::move(timing)),
      wanted_(start == Start::granted),
      realtime_(wanted_),
      refused_(start == Start::refused),
      asked_(timing_.now()),
      looked_(asked_),
      server_([this] { serve(); }) {}

RtkitSwitch::~RtkitSwitch() {
    {
        // Set under the lock, so the server cannot miss it between its test and its wait.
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

// Each turn does what is due at the time it reads, or waits for a send or
// for the next thing that falls due; whatever woke it, it looks again.
void RtkitSwitch::serve() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto now = timing_.now();
        if (refused_) {
            if (now < looked_ + kLateGrantCheck) {
                timing_.wait(lock, changed_, looked_ + kLateGrantCheck);
            } else {
                looked_ = now;
                if (is_realtime_(thread_)) {
                    realtime_ = true;
                    refused_ = false;
                }
            }
        } else if (wanted_ == realtime_) {
            timing_.wait(lock, changed_, std::nullopt);
        } else if (!wanted_) {
            // If leaving fails, both flags are true; the check 250 ms later finds real time,
            // clears refused_, and leaving is tried again.
            realtime_ = !leave_(thread_);
            refused_ = realtime_;  // not to try again at once
            looked_ = now;
        } else if (now < asked_ + ask_spacing_) {
            timing_.wait(lock, changed_, asked_ + ask_spacing_);
        } else {
            asked_ = now;
            // Unlocked so that send does not wait for the bus; a wish changed meanwhile is seen
            // next turn.
            lock.unlock();
            const bool granted = ask_(thread_);
            lock.lock();
            realtime_ = granted;
            refused_ = !granted;
            looked_ = timing_.now();
        }
    }
}

}  // namespace kit
