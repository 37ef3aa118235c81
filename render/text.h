#pragma once

#include <string>
#include <string_view>

#include "kit/color.h"
#include "kit/font.h"
#include "kit/surface.h"

namespace quarnex {

// The value in decimal, zero-filled on the left to at least four digits: the
// score as the HUD and the title show it.
std::string four_digits(int value);

// Renders the text anew and blends it onto the target: centred on (x, y), or
// with its top-left corner there when center is false.
void draw_text(kit::Surface& target, std::string_view text, const kit::Font& font, kit::Color color,
               int x, int y, bool center = true);

}  // namespace quarnex
