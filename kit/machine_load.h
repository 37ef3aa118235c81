#pragma once

#include <functional>

namespace kit {

// Whether the processors are all taken: at least as many threads besides the
// caller are ready to run as there are processors, so that work of the
// caller's at ordinary priority would wait its turn behind them. False where
// the system does not tell.
using LoadProbe = std::function<bool()>;

// The system's own probe, made once for a run of frames and asked once a
// frame: what it reads stays open between asks. Each system answers in a
// file of its own; tests stand in for the system with a LoadProbe of theirs.
LoadProbe processors_all_taken_probe();

}  // namespace kit
