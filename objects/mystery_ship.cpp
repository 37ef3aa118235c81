/*
 * Paints the saucer once, then only slides it sideways. The side drawn at construction sets both
 * the starting edge and the sign of the speed.
 */
#include "objects/mystery_ship.h"

#include <array>

#include "kit/draw.h"
#include "objects/constants.h"

namespace quarnex {

MysteryShip::MysteryShip(kit::Random& rng) {
    image = kit::Surface(70, 35, kit::Surface::Alpha::PerPixel);
    kit::draw::fill_ellipse(image, {0, 5, 70, 25}, {100, 0, 0});
    kit::draw::fill_ellipse(image, {5, 8, 60, 18}, RED);
    kit::draw::fill_ellipse(image, {20, 2, 30, 14}, WHITE);
    rect = image.rect();
    constexpr std::array<int, 2> sides{-1, 1};
    side = rng.choice<int>(sides);
    rect.x = side == 1 ? -75 : SCREEN_WIDTH + 10;
    rect.y = 50;
    speed = 4 * side;
}

void MysteryShip::update() {
    rect.x += speed;
    // The margin must exceed the starting offsets, or a new ship would be removed on its first
    // update.
    if (rect.right() < -100 || rect.left() > SCREEN_WIDTH + 100) {
        kill();
    }
}

}  // namespace quarnex
