#pragma once

namespace kit {

// Lets the program's one console line reach the console it was started from.
// Called first thing in the entry point.
void attach_parent_console();

}  // namespace kit
