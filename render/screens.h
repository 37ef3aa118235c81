#pragma once

#include <array>
#include <string>

#include "kit/font.h"
#include "kit/surface.h"

namespace quarnex {

struct ScreenFonts {
    const kit::Font& main;
    const kit::Font& title;
};

// Hits per shot as a percentage with one decimal, ties to even; "0.0" with no shot.
std::string format_accuracy(int total_hits, int total_shots);

// The title screen: name, score table with each alien type's first frame,
// power-up legend, best score and the key prompt.
void draw_start_screen(kit::Surface& target, const ScreenFonts& fonts, int high_score,
                       const std::array<kit::Surface, 3>& alien_pictures);

struct Results {
    int score = 0;
    int wave = 1;  // the wave the game ended in; the one before it was the last cleared
    int ufos_destroyed = 0;
    int total_hits = 0;
    int total_shots = 0;
};

// The results screen: the framed statistics of the game that just ended.
void draw_end_screen(kit::Surface& target, const ScreenFonts& fonts, const Results& results);

}  // namespace quarnex
