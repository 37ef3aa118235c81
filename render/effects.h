#pragma once

#include "kit/color.h"
#include "kit/random.h"
#include "kit/rect.h"
#include "kit/surface.h"

namespace quarnex {

inline constexpr kit::Color SCANLINE_COLOR{10, 10, 20};

// This frame's sprite offsets: two independent draws from [-amount, amount],
// or none at all when there is no shake.
kit::Point shake_offsets(kit::Random& rng, int amount);

// What a frame is composed on: black, with every fourth row a scanline
// already (row y's colour).
kit::Color frame_ground(int y);

// A dark line across every fourth row, written over whatever the row holds.
// On a frame cleared to frame_ground() by clear_written(), only over what
// was drawn on those rows since: the rest holds the line already.
void draw_scanlines(kit::Surface& target);

}  // namespace quarnex
