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

}  // namespace kit
