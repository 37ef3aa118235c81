/*
 * Picks shake offsets and lays scanlines; one spacing serves both the ground colour and the line
 * drawing, so their rows coincide.
 */
#include "render/effects.h"

#include <algorithm>

#include "kit/draw.h"
#include "objects/constants.h"

namespace quarnex {

kit::Point shake_offsets(kit::Random& rng, int amount) {
    if (amount <= 0) {
        return {0, 0};
    }
    // Separate statements fix the draw order, x before y, so a seed replays the same shake.
    const int x = rng.randint(-amount, amount);
    const int y = rng.randint(-amount, amount);
    return {x, y};
}

namespace {
constexpr int SCANLINE_SPACING = 4;
}

kit::Color frame_ground(int y) {
    return y % SCANLINE_SPACING == 0 ? SCANLINE_COLOR : BLACK;
}

void draw_scanlines(kit::Surface& target) {
    // The smaller height is the bound, so rows past a shorter target are not touched.
    for (int y = 0; y < std::min(SCREEN_HEIGHT, target.height()); y += SCANLINE_SPACING) {
        const kit::Surface::Span drawn = target.written(y);
        target.fill_span(y, drawn.x0, drawn.x1, SCANLINE_COLOR);
    }
}

}  // namespace quarnex
