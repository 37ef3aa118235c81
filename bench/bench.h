#pragma once

#include <map>
#include <string>
#include <vector>

#include "bench/stats.h"

// Shared by the frame scenes, the out-of-process probes and the summary.
namespace bench {

// The bench's one seed, so every run replays the same frames.
inline constexpr unsigned kSeed = 20240611;

// Median frame time in milliseconds of each scene's final run, by scene name.
std::map<std::string, double>& scene_medians();

// The probes, each meant to run in a process of its own. Each prints one
// line of "key=value" pairs on stdout for the parent to read.
int probe_startup();
int probe_memory();
// Real pacing on the platform timer, the intervals between the clock's
// wake-ups; runs in the parent too.
struct ClockRun {
    Pacing pacing;
    double max_work_ms = 0;  // the longest frame between two waits
    double others_busy = 0;  // share of all cores that other processes used meanwhile
};
ClockRun measure_pacing(int frames);

}  // namespace bench
