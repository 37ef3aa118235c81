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

// A dark line across every fourth row, written over whatever the row holds.
void draw_scanlines(kit::Surface& target);

}  // namespace quarnex
