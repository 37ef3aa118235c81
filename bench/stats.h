#pragma once

#include <string>
#include <vector>

namespace bench {

double median(std::vector<double> values);
// The value at share p (0 to 1) of the sorted values, to the nearest rank.
double percentile(std::vector<double> values, double p);
// The machine's load averages over 1, 5 and 15 minutes, as the kernel words them.
std::string load_average();

}  // namespace bench
