/*
 * Ties the system's priority calls to one run of frames: the raise is tried during construction,
 * and its outcome decides whether WorkPriority gets a working switch or an empty one.
 */
#include "kit/frame_priority.h"

#include <utility>

namespace kit {
namespace {

// Refused, or not asked for, there is nothing to switch.
PrioritySwitch switch_if_granted(FramePriority& priority) {
    const bool granted = priority.raise && priority.raise();
    return granted ? std::move(priority.switch_to) : PrioritySwitch{};
}

}  // namespace

FramePriority FramePriority::system() {
    return {.raise = raise_thread_priority,
            .switch_to = switch_thread_priority,
            .all_taken = processors_all_taken_probe(),
            .lower = lower_thread_priority};
}

FrameThreadPriority::FrameThreadPriority(FramePriority priority)
    : lower_(std::move(priority.lower)),
      work_(switch_if_granted(priority), std::move(priority.all_taken)) {}

void FrameThreadPriority::frames_over() {
    // Runs even where the raise was refused; emptied afterwards, so a second call does nothing.
    if (lower_) {
        lower_();
        lower_ = nullptr;
    }
}

}  // namespace kit
