#include "objects/bullet.h"

#include <algorithm>

#include "kit/draw.h"
#include "objects/constants.h"

namespace quarnex {

namespace {

std::uint8_t brighten(std::uint8_t channel) {
    return static_cast<std::uint8_t>(std::min(channel + 50, 255));
}

}  // namespace

Bullet::Bullet(int x, int y, double speed, kit::Color color, int angle) {
    image = kit::Surface(12, 24, kit::Surface::Alpha::PerPixel);
    const kit::Color glow{brighten(color.r), brighten(color.g), brighten(color.b), 100};
    kit::draw::fill_rect(image, {2, 0, 8, 24}, glow, 4);
    kit::draw::fill_rect(image, {4, 4, 4, 16}, color.with_alpha(255), 2);
    if (angle != 0) {
        // Negative turn: a positive angle leans the shot's top to the right,
        // toward the side it drifts to.
        image = kit::rotate(image, -angle);
    }
    rect = image.rect();
    rect.set_centerx(x);
    rect.set_bottom(y);
    speed_y = speed;
    speed_x = angle * 0.15;
}

void Bullet::update() {
    rect.move_y(speed_y);
    rect.move_x(speed_x);
    // Only the top-left corner is tested, with both bounds inclusive.
    if (rect.x < 0 || rect.x > SCREEN_WIDTH || rect.y < 0 || rect.y > SCREEN_HEIGHT) {
        kill();
    }
}

}  // namespace quarnex
