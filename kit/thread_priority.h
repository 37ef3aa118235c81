#pragma once

#include <functional>

namespace kit {

// Asks the system to run the calling thread ahead of ordinary work, the way
// desktops grant it to audio and games, and only that thread: whatever it
// starts later runs at ordinary priority. True when granted; a refusal (no
// permission, no service to ask, a container) leaves everything as it was and
// says nothing. Each system answers in a file of its own.
bool raise_thread_priority();

// Who the game asks; tests stand in for the system here.
using PriorityRequest = std::function<bool()>;

}  // namespace kit
