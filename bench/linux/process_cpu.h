#pragma once

#include <sys/types.h>

namespace outside {

// The CPU seconds a running process has used so far, all its threads, to the
// nanosecond where the kernel keeps each thread's run time
// (/proc/PID/task/TID/schedstat), else in the clock ticks of /proc/PID/stat.
// The ticks are 10 ms apiece, a third of a millisecond a frame over 30
// frames: too coarse for a frame that costs a few tenths. Threads that have
// already ended are not counted by the first.
double process_cpu_s(pid_t pid);

}  // namespace outside
