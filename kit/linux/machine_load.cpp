/*
 * Answers whether other threads are already queued for every processor, from the kernel's load
 * line. The probe opens the file and counts the processors once; each ask then rereads the line
 * into a stack buffer and passes it to the stateless parsers. A failed open or read comes out as
 * false or nothing, never as an exception.
 */
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <memory>

#include "kit/linux/loadavg.h"
#include "kit/machine_load.h"

namespace kit {

std::optional<int> runnable_threads(std::string_view loadavg) {
    // Three load averages, then "running/total".
    std::size_t at = 0;
    // Each pass leaves `at` just past a space: in "0.52 0.58 0.59 3/467 12345" it goes 5, 10, 15,
    // where the 3 stands.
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
    // The view has no terminator, so `next` is compared with `end` before it is read.
    if (error != std::errc{} || next == end || *next != '/' || running < 1) {
        return std::nullopt;
    }
    return running;
}

bool processors_taken_by(std::string_view loadavg, long processors) {
    // The count includes the reader, who is not waiting for anyone.
    const std::optional<int> running = runnable_threads(loadavg);
    // With 4 processors, 5 running leaves 4 others and gives true; 4 running gives false. A failed
    // sysconf's -1 gives false too.
    return processors >= 1 && running && *running - 1 >= processors;
}

namespace {

constexpr std::size_t kLineSize = 128;

}  // namespace

LoadavgFile::LoadavgFile(const char* path) : fd_(open(path, O_RDONLY | O_CLOEXEC)) {}

LoadavgFile::~LoadavgFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

std::size_t LoadavgFile::read_line(char* text, std::size_t size) const {
    if (fd_ < 0) {
        return 0;
    }
    // Reading at offset 0 ignores the file position, so repeated asks need no seek.
    const ssize_t n = pread(fd_, text, size, 0);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool LoadavgFile::processors_taken(long processors) const {
    std::array<char, kLineSize> text;
    const std::size_t n = read_line(text.data(), text.size());
    return n > 0 && processors_taken_by({text.data(), n}, processors);
}

std::optional<int> LoadavgFile::runnable_threads() const {
    std::array<char, kLineSize> text;
    return kit::runnable_threads({text.data(), read_line(text.data(), text.size())});
}

LoadProbe processors_all_taken_probe() {
    // Shared, as a LoadProbe is copied; closed with the last copy.
    auto file = std::make_shared<const LoadavgFile>(kLoadavgPath);
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    return [file, processors] { return file->processors_taken(processors); };
}

}  // namespace kit
