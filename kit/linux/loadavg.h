#pragma once

#include <optional>
#include <string_view>

namespace kit {

// Linux's answer to kit::processors_all_taken, from its /proc/loadavg line,
// read by the caller, and the processors online. Kept apart from the read so
// that both answers can be tried without making the machine idle or busy.
bool processors_taken_by(std::string_view loadavg, long processors);

// The threads ready to run, the caller among them, as Linux reports them in
// /proc/loadavg ("0.52 0.58 0.59 3/467 12345": three here); nothing when the
// text is not of that form.
std::optional<int> runnable_threads(std::string_view loadavg);

// Where Linux keeps that line.
inline constexpr const char* kLoadavgPath = "/proc/loadavg";

// The same two, on the line of the file at `path` read as the frames read
// the kernel's: false and nothing when it cannot be read. processors_all_taken
// asks processors_taken_in(kLoadavgPath, the processors online); the tests
// hand them lines of their own.
bool processors_taken_in(const char* path, long processors);
std::optional<int> runnable_threads_in(const char* path);

}  // namespace kit
