#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kit {

// Linux's answer to kit::processors_all_taken_probe, from its /proc/loadavg
// line, read by the caller, and the processors online. Kept apart from the
// read so that both answers can be tried without making the machine idle or
// busy.
bool processors_taken_by(std::string_view loadavg, long processors);

// The threads ready to run, the caller among them, as Linux reports them in
// /proc/loadavg ("0.52 0.58 0.59 3/467 12345": three here); nothing when the
// text is not of that form.
std::optional<int> runnable_threads(std::string_view loadavg);

// Where Linux keeps that line.
inline constexpr const char* kLoadavgPath = "/proc/loadavg";

// The line of the file at `path`, opened once and read again from its start
// at every ask: the kernel writes its line anew for each such read, and
// opening the file, which walks the path and sets up a file each time, cost
// three times the read itself (4.4 against 1.1 microseconds). False and
// nothing when it cannot be read. The frames ask one of kLoadavgPath; the
// tests hand it lines of their own.
class LoadavgFile {
  public:
    explicit LoadavgFile(const char* path);
    ~LoadavgFile();
    LoadavgFile(const LoadavgFile&) = delete;
    LoadavgFile& operator=(const LoadavgFile&) = delete;

    bool processors_taken(long processors) const;
    std::optional<int> runnable_threads() const;

  private:
    // The line's length, 0 when it cannot be read.
    std::size_t read_line(char* text, std::size_t size) const;

    int fd_;
};

}  // namespace kit
