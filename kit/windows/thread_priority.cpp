#include <windows.h>
// After windows.h, whose types it uses.
#include <avrt.h>

#include "kit/thread_priority.h"

namespace kit {

bool raise_thread_priority() {
    // The multimedia class scheduler's "Games" task: the thread runs ahead of
    // ordinary work, and the scheduler itself takes the boost away for a share
    // of every period, so a runaway cannot hold a core. The thread keeps the
    // task until it ends.
    DWORD task = 0;
    if (AvSetMmThreadCharacteristicsW(L"Games", &task)) {
        return true;
    }
    // Without the service: the highest priority of an ordinary process's
    // threads, which the system's own real-time work still preempts.
    return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST) != 0;
}

bool switch_thread_priority(bool) {
    // The Games task's boost is the scheduler's to give and take each period.
    return false;
}

void lower_thread_priority() {
    // The Games task ends with the thread; the raised priority is taken back.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
}

}  // namespace kit
