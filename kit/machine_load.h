#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace kit {

// Whether the processors are all taken: at least as many threads besides the
// caller are ready to run as there are processors, so that work of the
// caller's at ordinary priority would wait its turn behind them. False where
// the system does not tell. Cheap enough to ask once a frame; each system
// answers in a file of its own.
bool processors_all_taken();

// The same judgement from what Linux reports: its /proc/loadavg line, read by
// the caller, and the processors online. Kept apart from the read so that
// both answers can be tried without making the machine idle or busy.
bool processors_taken_by(std::string_view loadavg, long processors);

// The threads ready to run, the caller among them, as Linux reports them in
// /proc/loadavg ("0.52 0.58 0.59 3/467 12345": three here); nothing when the
// text is not of that form.
std::optional<int> runnable_threads(std::string_view loadavg);

// Who is asked; tests stand in for the system here.
using LoadProbe = std::function<bool()>;

}  // namespace kit
