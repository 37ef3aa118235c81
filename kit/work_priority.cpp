#include "kit/work_priority.h"

#include <algorithm>
#include <utility>

namespace kit {

WorkPriority::WorkPriority(PrioritySwitch switch_to, std::uint64_t frequency, LoadProbe all_taken)
    : switch_to_(std::move(switch_to)),
      all_taken_(std::move(all_taken)),
      slack_(3 * frequency / 1000) {}

void WorkPriority::work_begins(std::uint64_t now) {
    began_ = now;
    eased_ = !realtime_ && switch_to_ && switch_to_(false);
    if (!realtime_ && !eased_) {
        switch_to_ = nullptr;  // refused once, not asked again
    }
}

void WorkPriority::work_ends(std::uint64_t now) {
    if (eased_ && !switch_to_(true)) {
        switch_to_ = nullptr;  // the frames go on at ordinary priority
    }
    record(now - began_);
}

void WorkPriority::record(std::uint64_t ticks) {
    if (!switch_to_) {
        return;  // nothing left to choose
    }
    works_[seen_++] = ticks;
    if (all_taken_ && all_taken_()) {
        ++taken_now_;
    }
    if (limit_ != 0 && ticks > limit_ && ++slow_now_ > kSlowTolerated && other_way_better()) {
        switch_ways();
        return;
    }
    if (seen_ == kWindow) {
        end_window();
    }
}

void WorkPriority::end_window() {
    std::array<std::uint64_t, kWindow> sorted = works_;
    const auto middle = sorted.begin() + kWindow / 2;
    std::nth_element(sorted.begin(), middle, sorted.end());
    // Slow: past the usual, whatever that is on this machine, by as much as
    // makes a frame's interval stand out.
    const std::uint64_t limit = *middle + slack_;
    const bool first = limit_ == 0;
    limit_ = limit;
    if (first) {  // judged whole, having had no usual to go by
        slow_now_ = static_cast<int>(std::count_if(works_.begin(), works_.end(),
                                                   [&](std::uint64_t w) { return w > limit; }));
        if (slow_now_ > kSlowTolerated && other_way_better()) {
            switch_ways();
            return;
        }
    }
    const std::size_t other = 1 - way();
    if (slow_[other] >= 0 && ++age_[other] >= kTrustedWindows) {
        slow_[other] = -1;  // the machine may have changed since: worth a new try
    }
    start_window();
}

bool WorkPriority::other_way_better() const {
    // Most of the second's frames so far found no processor free.
    if (2 * taken_now_ > static_cast<int>(seen_)) {
        return !realtime_;
    }
    const int other = slow_[1 - way()];
    return other < 0 || other < slow_now_;
}

void WorkPriority::switch_ways() {
    start_window();
    realtime_ = !realtime_;
}

void WorkPriority::start_window() {
    slow_[way()] = slow_now_;
    age_[way()] = 0;
    seen_ = 0;
    slow_now_ = 0;
    taken_now_ = 0;
}

}  // namespace kit
