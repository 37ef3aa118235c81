#include "kit/machine_load.h"

#include <charconv>

namespace kit {

std::optional<int> runnable_threads(std::string_view loadavg) {
    // Three load averages, then "running/total".
    std::size_t at = 0;
    for (int field = 0; field < 3; ++field) {
        at = loadavg.find(' ', at);
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        ++at;
    }
    int running = 0;
    const char* end = loadavg.data() + loadavg.size();
    const auto [next, error] = std::from_chars(loadavg.data() + at, end, running);
    if (error != std::errc{} || next == end || *next != '/' || running < 1) {
        return std::nullopt;
    }
    return running;
}

bool processors_taken_by(std::string_view loadavg, long processors) {
    // The count includes the reader, who is not waiting for anyone.
    const std::optional<int> running = runnable_threads(loadavg);
    return processors >= 1 && running && *running - 1 >= processors;
}

}  // namespace kit
