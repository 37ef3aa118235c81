#pragma once

#include <vector>

namespace bench {

double median(std::vector<double> values);
// The value at share p (0 to 1) of the sorted values, to the nearest rank.
double percentile(std::vector<double> values, double p);

}  // namespace bench
