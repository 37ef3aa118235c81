/*
 * Turns frame stamps into pacing figures, and supplies the clock and load readings that go with
 * them. Both pacing_of forms end in the one that takes counts, which gathers the intervals and has
 * percentile() rank their deviations; median() goes through percentile() too.
 */
#include "bench/stats.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace bench {

double monotonic_s() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double median(std::vector<double> values) {
    return percentile(std::move(values), 0.5);
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    // Adding 0.5 before the cut rounds to the nearest index: for five values p = 0.5 gives 2.5,
    // cut to 2, the middle one; for four it gives 2, the upper of the middle pair, with no
    // averaging.
    const auto i = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

Pacing pacing_of(const std::vector<double>& stamps_s) {
    std::vector<long> counts(stamps_s.size());
    for (std::size_t i = 0; i < counts.size(); ++i) {
        counts[i] = static_cast<long>(i);
    }
    return pacing_of(stamps_s, counts);
}

Pacing pacing_of(const std::vector<double>& stamps_s, const std::vector<long>& counts) {
    Pacing p;
    const std::size_t n = std::min(stamps_s.size(), counts.size());
    if (n < 2) {
        return p;
    }
    std::vector<double> dev;
    int within = 0;
    for (std::size_t i = 1; i < n; ++i) {
        // With counts 0, 1, 3 the step from 1 to 3 spans two frames, so it is no single interval
        // and is left out.
        if (counts[i] - counts[i - 1] != 1) {
            continue;
        }
        const double interval = (stamps_s[i] - stamps_s[i - 1]) * 1000.0;
        const double d = interval - kPeriodMs;
        p.intervals_ms.push_back(interval);
        dev.push_back(std::abs(d));
        within += std::abs(d) <= 0.5;
        p.late += d > 0.5;
        p.early += d < -0.5;
    }
    p.intervals = static_cast<int>(dev.size());
    // Taken over the whole run, skipped steps included, and set before the return below, so a run
    // with no stamps one frame apart still gets its rate.
    p.mean_fps = static_cast<double>(counts[n - 1] - counts[0]) / (stamps_s[n - 1] - stamps_s[0]);
    if (dev.empty()) {
        return p;
    }
    p.within_half_ms = static_cast<double>(within) / static_cast<double>(dev.size());
    p.p99_dev_ms = percentile(dev, 0.99);
    p.p995_dev_ms = percentile(dev, 0.995);
    p.max_dev_ms = percentile(dev, 1.0);
    p.min_interval_ms = *std::min_element(p.intervals_ms.begin(), p.intervals_ms.end());
    p.max_interval_ms = *std::max_element(p.intervals_ms.begin(), p.intervals_ms.end());
    return p;
}

std::string load_average() {
    std::ifstream f("/proc/loadavg");
    std::string one, five, fifteen;
    f >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace bench
