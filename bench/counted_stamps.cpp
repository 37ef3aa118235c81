/*
 * Parses text lines of a frame count and a millisecond stamp into two vectors that share an index,
 * and formats pacing figures as one line of text. A single malformed line discards everything read
 * before it, so a caller gets all the stamps or none.
 */
#include "bench/counted_stamps.h"

#include <cstdio>
#include <istream>
#include <sstream>

namespace bench {

std::optional<CountedStamps> read_counted_stamps(std::istream& in) {
    CountedStamps out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        long count = 0;
        double ms = 0;
        std::string rest;
        if (!(words >> count)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) {
                continue;
            }
            return std::nullopt;
        }
        // The second extraction succeeds only when a third word follows, so "12 200.5 x" is
        // refused while trailing blanks pass.
        if (!(words >> ms) || words >> rest) {
            return std::nullopt;
        }
        out.counts.push_back(count);
        out.stamps_s.push_back(ms / 1000.0);
    }
    return out;
}

std::string pacing_line(const Pacing& p) {
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "intervals=%d mean_fps=%.9g within_half_ms=%.9g p99_dev_ms=%.9g "
                  "p995_dev_ms=%.9g max_dev_ms=%.9g min_interval_ms=%.9g max_interval_ms=%.9g "
                  "late=%d early=%d",
                  p.intervals, p.mean_fps, p.within_half_ms, p.p99_dev_ms, p.p995_dev_ms,
                  p.max_dev_ms, p.min_interval_ms, p.max_interval_ms, p.late, p.early);
    return buf;
}

}  // namespace bench
