#include <fcntl.h>
#include <unistd.h>

#include <charconv>

#include "kit/linux/loadavg.h"
#include "kit/machine_load.h"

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

bool processors_all_taken() {
    // The kernel counts the threads on its run queues when the file is read,
    // the reader among them: one read, a few microseconds.
    const int fd = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char text[128];
    const ssize_t n = read(fd, text, sizeof(text));
    close(fd);
    // Read once: glibc counts them from a file of its own each time.
    static const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 && processors_taken_by({text, static_cast<std::size_t>(n)}, processors);
}

}  // namespace kit
