#pragma once

// The page runs on the browser's one thread: a program built without the
// browser's shared memory, as the page is, cannot start another.
namespace kit {

constexpr bool SYSTEM_THREADS = false;

}  // namespace kit
