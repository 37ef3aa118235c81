/*
 * Reduces one run's present times, cut to a window of seconds with both ends included, to pacing
 * figures and to means over values that run parallel to the stamps. The interval writer and the
 * Windows verdicts only read figures that are already filled in, so the measuring has to come
 * before them. No state is kept between calls.
 */
#include "bench/pacing.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "bench/stats.h"

namespace outside {

void pacing(const std::vector<double>& stamps, double from, double to, Figures& f) {
    std::vector<double> in;
    std::copy_if(stamps.begin(), stamps.end(), std::back_inserter(in),
                 [&](double t) { return t >= from && t <= to; });
    if (in.size() >= 2) {
        // Replaces only the Pacing part of `f`; whatever else Figures holds stays.
        static_cast<bench::Pacing&>(f) = bench::pacing_of(in);
    }
}

void write_intervals(const Settings& settings, const Subject& subject, Stamping how,
                     const Figures& f) {
    if (settings.intervals_file.empty()) {
        return;
    }
    // Matches only at the start of an entry, so the variable counts even with an empty value.
    const bool wayland = std::any_of(subject.env.begin(), subject.env.end(), [](const auto& e) {
        return e.rfind("WAYLAND_DISPLAY=", 0) == 0;
    });
    std::ofstream out(settings.intervals_file, std::ios::app);
    for (const double ms : f.intervals_ms) {
        out << settings.scene << '\t' << (wayland ? "Wayland" : "X11") << '\t' << subject.label
            << '\t' << (how == Stamping::preload ? "preload" : "damage") << '\t' << ms << '\n';
    }
}

WindowsVerdicts windows_targets(const Figures& linux_build, const Figures& windows_build) {
    WindowsVerdicts v;
    v.mean_rate = std::abs(windows_build.mean_fps - 60.0) <= 0.05;
    // Shares are fractions here: a Linux share of 0.97 asks for at least 0.92.
    v.within_half_ms = windows_build.within_half_ms >= linux_build.within_half_ms - 0.05;
    v.title_cpu = windows_build.title_cpu_ms <= 2 * linux_build.title_cpu_ms;
    v.play_cpu = windows_build.play_cpu_ms <= 2 * linux_build.play_cpu_ms;
    // Summed before doubling: 2 ms of play plus 1 ms of helpers allows 6 ms, however it is split.
    v.play_cpu_with_helpers = windows_build.play_cpu_ms + windows_build.helpers_cpu_ms <=
                              2 * (linux_build.play_cpu_ms + linux_build.helpers_cpu_ms);
    return v;
}

double mean_frame_ms(const std::vector<double>& stamps, const std::vector<double>& frames_ms,
                     double from, double to) {
    double sum = 0;
    int n = 0;
    // Stops at the shorter list, so a stamp without its value is ignored.
    for (std::size_t i = 0; i < std::min(stamps.size(), frames_ms.size()); ++i) {
        // Times of 4, 0 and 6 ms average 5.
        if (stamps[i] >= from && stamps[i] <= to && frames_ms[i] > 0) {
            sum += frames_ms[i];
            ++n;
        }
    }
    return n ? sum / n : 0.0;
}

double mean_per_present(const std::vector<double>& stamps, const std::vector<double>& values,
                        double from, double to) {
    double sum = 0;
    int n = 0;
    for (std::size_t i = 0; i < std::min(stamps.size(), values.size()); ++i) {
        // Here 4, 0 and 6 average 3.33, since the zero still counts as a present.
        if (stamps[i] >= from && stamps[i] <= to) {
            sum += values[i];
            ++n;
        }
    }
    return n ? sum / n : 0.0;
}

}  // namespace outside
