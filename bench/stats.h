#pragma once

#include <string>
#include <vector>

namespace bench {

// CLOCK_MONOTONIC in seconds, the clock every stamp is taken on.
double monotonic_s();

double median(std::vector<double> values);
// The value at share p (0 to 1) of the sorted values, to the nearest rank.
double percentile(std::vector<double> values, double p);
// The pacing of a run of frames: the intervals between their stamps (the
// presents, or the clock's wake-ups) against one period at 60 Hz. Every
// benchmark's pacing comes from pacing_of.
inline constexpr double kPeriodMs = 1000.0 / 60.0;
struct Pacing {
    int intervals = 0;
    double mean_fps = 0;
    double within_half_ms = 0;  // share within 0.5 ms of one period
    double p99_dev_ms = 0;      // of the absolute deviation from a period
    double p995_dev_ms = 0;
    double max_dev_ms = 0;
    double min_interval_ms = 0;
    double max_interval_ms = 0;
    int late = 0;                      // intervals more than 0.5 ms long
    int early = 0;                     // intervals more than 0.5 ms short
    std::vector<double> intervals_ms;  // in order
};
// From the stamps in seconds, in order, each one frame shown; all 0 with
// fewer than two.
Pacing pacing_of(const std::vector<double>& stamps_s);
// The same where a stamp may show more than one frame: `counts` holds, for
// each stamp, the frames run by then. A browser's animation frame shows only
// the last of the game frames run within it, so the rate counts every frame
// run, and the intervals are those between stamps one frame apart.
Pacing pacing_of(const std::vector<double>& stamps_s, const std::vector<long>& counts);

// The machine's load averages over 1, 5 and 15 minutes, as the kernel words them.
std::string load_average();

}  // namespace bench
