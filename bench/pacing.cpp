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
    if (in.size() < 2) {
        return;
    }
    std::vector<double> dev;
    int within = 0;
    for (std::size_t i = 1; i < in.size(); ++i) {
        const double d = (in[i] - in[i - 1]) * 1000.0 - kPeriodMs;
        f.intervals_ms.push_back(d + kPeriodMs);
        dev.push_back(std::abs(d));
        within += std::abs(d) <= 0.5;
        f.late += d > 0.5;
        f.early += d < -0.5;
    }
    f.intervals = static_cast<int>(dev.size());
    f.mean_fps = static_cast<double>(dev.size()) / (in.back() - in.front());
    f.within_half_ms = static_cast<double>(within) / static_cast<double>(dev.size());
    f.p99_dev_ms = bench::percentile(dev, 0.99);
    f.p995_dev_ms = bench::percentile(dev, 0.995);
    f.max_dev_ms = bench::percentile(dev, 1.0);
}

void write_intervals(const Settings& settings, const Subject& subject, Stamping how,
                     const Figures& f) {
    if (settings.intervals_file.empty()) {
        return;
    }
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
    v.within_half_ms = windows_build.within_half_ms >= linux_build.within_half_ms - 0.05;
    v.title_cpu = windows_build.title_cpu_ms <= 2 * linux_build.title_cpu_ms;
    v.play_cpu = windows_build.play_cpu_ms <= 2 * linux_build.play_cpu_ms;
    v.play_cpu_with_helpers = windows_build.play_cpu_ms + windows_build.helpers_cpu_ms <=
                              2 * (linux_build.play_cpu_ms + linux_build.helpers_cpu_ms);
    return v;
}

double mean_frame_ms(const std::vector<double>& stamps, const std::vector<double>& frames_ms,
                     double from, double to) {
    double sum = 0;
    int n = 0;
    for (std::size_t i = 0; i < std::min(stamps.size(), frames_ms.size()); ++i) {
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
        if (stamps[i] >= from && stamps[i] <= to) {
            sum += values[i];
            ++n;
        }
    }
    return n ? sum / n : 0.0;
}

}  // namespace outside
