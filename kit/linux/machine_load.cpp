#include <fcntl.h>
#include <unistd.h>

#include <array>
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

namespace {

// The line of the file at `path` in one read, as much of it as `text` holds:
// its length, 0 when it cannot be read. The kernel counts the threads on its
// run queues when its file is read, the reader among them: a few
// microseconds.
std::size_t read_line(const char* path, std::array<char, 128>& text) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    const ssize_t n = read(fd, text.data(), text.size());
    close(fd);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace

bool processors_taken_in(const char* path, long processors) {
    std::array<char, 128> text;
    const std::size_t n = read_line(path, text);
    return n > 0 && processors_taken_by({text.data(), n}, processors);
}

std::optional<int> runnable_threads_in(const char* path) {
    std::array<char, 128> text;
    return runnable_threads({text.data(), read_line(path, text)});
}

bool processors_all_taken() {
    // Read once: glibc counts them from a file of its own each time.
    static const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    return processors_taken_in(kLoadavgPath, processors);
}

}  // namespace kit
