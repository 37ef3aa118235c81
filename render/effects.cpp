/*
 * Supplies two whole-screen effects: a random shake offset and the dark scanlines.
 */
#include "render/effects.h"

#include "kit/draw.h"
#include "objects/constants.h"

namespace quarnex {

kit::Point shake_offsets(kit::Random& rng, int amount) {
    if (amount <= 0) {
        // Returning before any draw leaves the generator's sequence untouched while nothing
        // shakes.
        return {0, 0};
    }
    const int x = rng.randint(-amount, amount);
    const int y = rng.randint(-amount, amount);
    return {x, y};
}

void draw_scanlines(kit::Surface& target) {
    for (int y = 0; y < SCREEN_HEIGHT; y += 4) {
        kit::draw::line(target, {0, y}, {SCREEN_WIDTH, y}, SCANLINE_COLOR, 1);
    }
}

}  // namespace quarnex
