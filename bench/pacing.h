#pragma once

#include <vector>

#include "bench/outside.h"

namespace outside {

using bench::kPeriodMs;

// The pacing figures of `f` (bench::pacing_of) from the presents stamped
// between `from` and `to`, in seconds; left as they are with fewer than two.
void pacing(const std::vector<double>& stamps, double from, double to, Figures& f);

// The mean of the frame times (`frames_ms`, one for each present in `stamps`,
// in order) of the frames presented between `from` and `to`; a frame timed 0,
// with no start seen, is left out. 0 when none is left.
double mean_frame_ms(const std::vector<double>& stamps, const std::vector<double>& frames_ms,
                     double from, double to);

// The mean of `values` (one for each present in `stamps`, in order) over the
// presents between `from` and `to`, zeros included. 0 when none is there.
double mean_per_present(const std::vector<double>& stamps, const std::vector<double>& values,
                        double from, double to);

// Adds the intervals of `f` to `settings.intervals_file`, one tab-separated line
// each: settings.scene, the window system (X11 or Wayland), the subject's label,
// the way of stamping, the interval in milliseconds. Nothing unless a file is set.
void write_intervals(const Settings& settings, const Subject& subject, Stamping how,
                     const Figures& f);

// The Windows build's targets, against the Linux build's figures taken the
// same way on the same machine at the same time: a mean rate of 60.00 +/- 0.05
// FPS, a share within 0.5 ms no more than 5 points under the Linux build's,
// CPU per frame on the title and while playing no more than twice its, the
// latter also with each build's helper processes added.
struct WindowsVerdicts {
    bool mean_rate = false;
    bool within_half_ms = false;
    bool title_cpu = false;
    bool play_cpu = false;
    bool play_cpu_with_helpers = false;
};
WindowsVerdicts windows_targets(const Figures& linux_build, const Figures& windows_build);

}  // namespace outside
