/*
 * Places the cannon at the bottom centre and, on each update, moves it by the held arrows, runs
 * down the multi-shot timer, advances the pulse and repaints the picture. The key state is held by
 * reference, so it must outlive the player.
 */
#include "objects/player.h"

#include <cmath>

#include "kit/draw.h"
#include "objects/constants.h"

namespace quarnex {

namespace {
constexpr kit::Color POD_GREEN{0, 150, 0};
}

Player::Player(const kit::KeyState& keys) : keys_(keys) {
    image = kit::Surface(WIDTH, HEIGHT, kit::Surface::Alpha::PerPixel);
    rect = {0, 0, WIDTH, HEIGHT};
    rect.set_centerx(SCREEN_WIDTH / 2);
    rect.set_bottom(SCREEN_HEIGHT - 30);
    update_appearance();
}

int Player::shield_alpha() const {
    // Sine swings between -1 and 1, so the alpha stays within 60 to 180 and fits the 8-bit cast
    // below.
    return static_cast<int>(120 + 60 * std::sin(pulse));
}

void Player::update_appearance() {
    using namespace kit::draw;
    // Without this wipe, a ring drawn earlier would stay in the picture after the shield ends.
    image.fill({0, 0, 0, 0});
    fill_rect(image, {5, 15, 40, 15}, GREEN, 3);
    fill_rect(image, {18, 5, 14, 10}, GREEN, 2);
    fill_rect(image, {23, 0, 4, 8}, WHITE);
    fill_rect(image, {0, 20, 8, 12}, POD_GREEN, 2);
    fill_rect(image, {42, 20, 8, 12}, POD_GREEN, 2);
    if (is_shielded) {
        const auto alpha = static_cast<std::uint8_t>(shield_alpha());
        ellipse_outline(image, {0, 0, WIDTH, HEIGHT}, CYAN.with_alpha(alpha), 2);
    }
}

void Player::update() {
    // Both edge tests look at the position before the move, so the last step
    // may carry the cannon 3 pixels past either edge.
    if (keys_.held(kit::Key::Left) && rect.left() > 0) {
        rect.x -= speed;
    }
    if (keys_.held(kit::Key::Right) && rect.right() < SCREEN_WIDTH) {
        rect.x += speed;
    }
    if (multi_shot_timer > 0) {
        --multi_shot_timer;
    }
    pulse += 0.1;
    update_appearance();
}

}  // namespace quarnex
