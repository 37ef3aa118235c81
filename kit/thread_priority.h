#pragma once

#include <functional>

namespace kit {

// Asks the system to run the calling thread ahead of ordinary work, the way
// desktops grant it to audio and games, and only that thread: whatever it
// starts later runs at ordinary priority. True when granted; a refusal (no
// permission, no service to ask, a container) leaves everything as it was and
// says nothing. Each system answers in a file of its own.
bool raise_thread_priority();

// Back to ordinary scheduling, for the calling thread: once the frames are
// over, nothing that follows (the shutdown, a sanitizer's leak check at exit)
// is short enough to run ahead of the desktop, and the kernel would stop a
// real-time thread that runs that long without sleeping.
void lower_thread_priority();

// Moves the calling thread, once raised, between real-time and ordinary
// scheduling: at once where the kernel granted it; where rtkit did, soon, from
// a thread of its own, since the kernel lets the thread leave real time but
// not re-enter it without asking rtkit again. False, with nothing changed,
// where the system would not move it: after lower_thread_priority, after
// rtkit refused a return, or where the system manages the raised thread
// itself.
bool switch_thread_priority(bool realtime);

// Who the game asks; tests stand in for the system here.
using PriorityRequest = std::function<bool()>;
using PriorityRelease = std::function<void()>;
using PrioritySwitch = std::function<bool(bool)>;

}  // namespace kit
