#pragma once

#include <string_view>

#include "kit/color.h"
#include "kit/font.h"
#include "kit/surface.h"

namespace quarnex {

// Renders the text anew and blends it onto the target: centred on (x, y), or
// with its top-left corner there when center is false.
void draw_text(kit::Surface& target, std::string_view text, const kit::Font& font, kit::Color color,
               int x, int y, bool center = true);

}  // namespace quarnex
