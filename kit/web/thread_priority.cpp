#include "kit/thread_priority.h"

namespace kit {

// A page has no say in how the browser schedules it: the animation frames
// come when the browser gives them.
bool raise_thread_priority() {
    return false;
}

bool switch_thread_priority(bool) {
    return false;
}

void lower_thread_priority() {}

}  // namespace kit
