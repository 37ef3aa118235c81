/*
 * Picks sample values by rank and reads the system's load averages as text.
 */
#include "bench/stats.h"

#include <algorithm>
#include <fstream>

namespace bench {

double median(std::vector<double> values) {
    return percentile(std::move(values), 0.5);
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    // Adding 0.5 before truncating rounds to the nearest rank: four values at p 0.5 give index 2,
    // the upper middle one, with no averaging.
    const auto i = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

std::string load_average() {
    std::ifstream f("/proc/loadavg");
    std::string one, five, fifteen;
    f >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace bench
