#pragma once

#include <functional>

namespace kit {

// Whether the processors are all taken: at least as many threads besides the
// caller are ready to run as there are processors, so that work of the
// caller's at ordinary priority would wait its turn behind them. False where
// the system does not tell. Cheap enough to ask once a frame; each system
// answers in a file of its own.
bool processors_all_taken();

// Who is asked; tests stand in for the system here.
using LoadProbe = std::function<bool()>;

}  // namespace kit
