/*
 * Formats scores and places rendered text for the screens and the HUD.
 */
#include "render/text.h"

#include <cstdio>

namespace quarnex {

std::string four_digits(int value) {
    char buf[32];
    // Four is a minimum width: 42 becomes 0042, while 12345 keeps all its digits.
    std::snprintf(buf, sizeof buf, "%04d", value);
    return buf;
}

void draw_text(kit::Surface& target, std::string_view text, const kit::Font& font, kit::Color color,
               int x, int y, bool center) {
    const kit::Surface rendered = font.render(text, color);
    kit::Rect box = rendered.rect();
    if (center) {
        box.set_center({x, y});
    } else {
        box.x = x;
        box.y = y;
    }
    target.blit(rendered, box.x, box.y);
}

}  // namespace quarnex
