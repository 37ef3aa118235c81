#pragma once

#include <string>

#include "kit/font.h"
#include "kit/surface.h"
#include "objects/constants.h"

namespace quarnex {

struct HudValues {
    int score = 0;
    int wave = 1;
    int lives = STARTING_LIVES;
    int multi_shot_timer = 0;
};

// Score, wave and lives, then the multi-shot bar while the timer runs.
void draw_hud(kit::Surface& target, const kit::Font& font, const HudValues& values);

}  // namespace quarnex
