/*
 * Keeps a running count of recent frames that found the processors all taken, and switches the
 * thread's priority when it crosses a threshold.
 */
#include "kit/work_priority.h"

#include <utility>

namespace kit {

WorkPriority::WorkPriority(PrioritySwitch switch_to, LoadProbe all_taken)
    : switch_to_(std::move(switch_to)), all_taken_(std::move(all_taken)) {}

void WorkPriority::frame_done() {
    if (!switch_to_) {
        return;
    }
    const bool taken = all_taken_ && all_taken_();
    // The new answer replaces the oldest: true over false adds 1, equal answers add 0.
    taken_count_ += static_cast<int>(taken) - static_cast<int>(taken_[next_]);
    taken_[next_] = taken;
    next_ = (next_ + 1) % kWindow;

    bool wanted = realtime_;
    // Counts from 11 to 19 leave the priority alone.
    if (!realtime_ && taken_count_ >= kTakenForRealtime) {
        wanted = true;
    } else if (realtime_ && taken_count_ <= kTakenForOrdinary) {
        wanted = false;
    }
    if (wanted == realtime_) {
        return;
    }
    if (switch_to_(wanted)) {
        realtime_ = wanted;
    } else {
        switch_to_ = nullptr;  // refused once, not asked again
    }
}

}  // namespace kit
