#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "bench/stats.h"

// Frames stamped by another program (the page's, seen by the browser's
// animation frames), handed to bench::pacing_of as text, so that they are
// worked out as every other figure of pacing is.
namespace bench {

struct CountedStamps {
    std::vector<double> stamps_s;
    std::vector<long> counts;  // the frames run by each stamp
};

// Lines of "COUNT MS": the frames run by then and the stamp in milliseconds.
// Empty lines are let be; nothing at a line of any other form.
std::optional<CountedStamps> read_counted_stamps(std::istream& in);

// The figures of `p`, the intervals themselves left out, as key=value pairs
// on one line.
std::string pacing_line(const Pacing& p);

}  // namespace bench
