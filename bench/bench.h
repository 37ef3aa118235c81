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
// Real pacing on the platform timer; runs in the parent too.
struct Pacing {
    double mean_fps = 0;
    double within_half_ms = 0;  // share of intervals within 0.5 ms of a period
    double min_dev_ms = 0;      // signed: interval minus one period
    double max_dev_ms = 0;
    double p99_abs_dev_ms = 0;
    double min_ms = 0;
    double max_ms = 0;
    double max_work_ms = 0;  // the longest frame between two waits
    double others_busy = 0;  // share of all cores that other processes used meanwhile
    int late = 0;            // intervals more than 0.5 ms long
    int early = 0;           // intervals more than 0.5 ms short
};
Pacing measure_pacing(int frames);

}  // namespace bench
