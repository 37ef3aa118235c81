#pragma once

#include <string>

#include "bench/outside.h"

namespace outside {

// The game's figures beside the floor's from the same run, as the game is
// held to them: its CPU per frame at most 1.5 times the floor's, its launch
// at most 1.15 times, its pacing no worse than the floor's and its mean rate
// 60.00 +/- 0.05 FPS. `with_launch` is false where one launch was timed.
// Prints a table under `title`; returns how many of its targets were missed.
int print_against_floor(const std::string& title, const Figures& game, const Figures& floor,
                        bool with_launch);

}  // namespace outside
