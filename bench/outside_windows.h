#pragma once

#include <string>

#include "bench/outside.h"

// The Windows build under Wine on the same X server as the Linux build, both
// timed the same way: by the X server's DAMAGE reports on their windows, which
// reach a Windows program's presents where the preloaded library cannot.
namespace outside {

struct WindowsRun {
    std::string exe;       // quarnex.exe
    std::string wine_run;  // the script that runs it under Wine in a prefix
    std::string prefix;    // that prefix
    int rounds = 3;        // each measures every program once, in turn
};

// Measures the Linux game (stamped both ways in one session), the floor and
// the Windows game in `run.rounds` rounds, prints each round with its load
// average, then the medians with the Windows build's targets, which are the
// Linux build's figures of the same rounds. False if a measurement failed.
bool compare_windows(const WindowsRun& run, const std::string& game, const std::string& floor,
                     const Settings& settings);

}  // namespace outside
