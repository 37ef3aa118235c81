/*
 * Draws the text lines from the values passed in, keeping no state of its own.
 */
#include "render/hud.h"

#include "kit/draw.h"
#include "objects/constants.h"
#include "render/text.h"

namespace quarnex {

void draw_hud(kit::Surface& target, const kit::Font& font, const HudValues& v) {
    draw_text(target, "SCORE: " + four_digits(v.score), font, WHITE, 20, 20, false);
    draw_text(target, "WAVE: " + std::to_string(v.wave), font, BLUE, 20, SCREEN_HEIGHT - 35, false);
    draw_text(target, "LIVES: " + std::to_string(v.lives), font, GREEN, SCREEN_WIDTH - 150, 20,
              false);
    if (v.multi_shot_timer > 0) {
        // One pixel stands for three timer steps: 450 gives a bar 150 wide, 100 gives 33.
        kit::draw::fill_rect(target, {20, 50, v.multi_shot_timer / 3, 6}, YELLOW, 3);
    }
}

}  // namespace quarnex
