#include "kit/work_priority.h"

#include <utility>

namespace kit {

WorkPriority::WorkPriority(PrioritySwitch switch_to, LoadProbe all_taken)
    : switch_to_(std::move(switch_to)), all_taken_(std::move(all_taken)) {}

void WorkPriority::work_begins() {
    if (realtime_ || !switch_to_) {
        eased_ = false;
        return;
    }
    eased_ = switch_to_(false);
    if (!eased_) {
        switch_to_ = nullptr;  // refused once, not asked again
        realtime_ = true;      // the work stays at the granted priority
    }
}

void WorkPriority::work_ends() {
    if (eased_ && !switch_to_(true)) {
        switch_to_ = nullptr;  // the frames go on at ordinary priority
        return;
    }
    if (switch_to_) {
        note_load();
    }
}

void WorkPriority::note_load() {
    const bool taken = all_taken_ && all_taken_();
    taken_count_ += static_cast<int>(taken) - static_cast<int>(taken_[next_]);
    taken_[next_] = taken;
    next_ = (next_ + 1) % kWindow;
    if (!realtime_ && taken_count_ >= kTakenForRealtime) {
        realtime_ = true;
    } else if (realtime_ && taken_count_ <= kTakenForOrdinary) {
        realtime_ = false;
    }
}

}  // namespace kit
