/*
 * Paints the capsule once, with outline and letter in the colour of its kind, then lets it fall
 * until it has left the screen.
 */
#include "objects/power_up.h"

#include <array>
#include <cmath>
#include <numbers>

#include "kit/draw.h"
#include "objects/constants.h"

namespace quarnex {

PowerUp::PowerUp(int x, int y, PowerUpKind kind_given, const kit::Font& font) : kind(kind_given) {
    image = kit::Surface(SIZE, SIZE, kit::Surface::Alpha::PerPixel);
    const bool shield = kind == PowerUpKind::Shield;
    const kit::Color color = shield ? CYAN : YELLOW;
    std::array<kit::PointF, 6> hexagon;
    for (int i = 0; i < 6; ++i) {
        const double angle = i * 60 * std::numbers::pi / 180.0;
        // The centre is half of SIZE and the radius 13, so the corners start at (28, 15) and the
        // next is about (21.5, 26.3).
        hexagon[i] = {15 + 13 * std::cos(angle), 15 + 13 * std::sin(angle)};
    }
    kit::draw::polygon_outline(image, hexagon, color, 2);
    image.blit(font.render(shield ? "S" : "M", color), 9, 6);
    rect = image.rect();
    rect.set_center({x, y});
}

void PowerUp::update() {
    rect.y += speed;
    if (rect.top() > SCREEN_HEIGHT) {
        kill();
    }
}

}  // namespace quarnex
