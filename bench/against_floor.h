#pragma once

#include <string>

#include "bench/outside.h"

namespace outside {

// The game's figures beside the floor's from the same run, as the game is
// held to them:
//  - its own work in a frame, its CPU per frame less SDL_ttf's rendering of
//    that frame's texts (the rules have every text rendered anew each frame,
//    which no floor does), at most 1.3 times the floor's CPU per frame; the
//    texts' cost and count shown beside it;
//  - its launch, less the start-up work the rules ask of every build (the
//    fonts found and opened, the mixer opened, the sounds synthesized), at
//    most 1.1 times the floor's launch; each part shown;
//  - its pacing no worse than the floor's, and its mean rate 60.00 +/- 0.05 FPS.
// `with_launch` is false where one launch was timed. Prints a table under
// `title`; returns how many of its targets were missed.
int print_against_floor(const std::string& title, const Figures& game, const Figures& floor,
                        bool with_launch);

}  // namespace outside
