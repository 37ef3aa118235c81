// One frame of play, and the march, alien fire and mystery ship that open it.
#include <algorithm>
#include <array>

#include "app/game.h"
#include "app/pace.h"
#include "objects/constants.h"

namespace quarnex {

namespace {
constexpr int MARGIN = 20;
constexpr double SHIP_CHANCE = 0.003;
}  // namespace

void Game::update_logic() {
    starfield.update();
    all_sprites.update();
    // Counted down before the hits below can set it, so a shake of 20 is drawn at 20 in its first
    // frame and at 19 in the next.
    if (shake_amount > 0) {
        --shake_amount;
    }
    let_mystery_ship_arrive();
    // The interval comes from the alien count before this frame's hits, so a kill speeds up the
    // march from the next frame on.
    march(march_interval());
    alien_fire();
    hit_aliens_and_ship();
    kit::collide_groups(shields, player_bullets);
    kit::collide_groups(shields, alien_bullets);
    pick_up_power_ups();
    hit_cannon();
    // Runs before check_invasion, which then looks at the new formation and the new player that
    // reset_level made.
    next_wave_if_cleared();
    check_invasion();
}

void Game::fire_shot() {
    sounds->play(Sound::Laser);
    const int x = player->rect.centerx();
    const int y = player->rect.top();
    auto fire = [&](kit::Color color, int angle) {
        add_sprite<Bullet>(player_bullets, x, y, -10, color, angle);
        ++total_shots;
    };
    // The spread ignores the limit of three: with two bullets in flight it makes five, and it adds
    // three to total_shots.
    if (player->multi_shot_timer > 0) {
        for (int angle : {-20, 0, 20}) {
            fire(YELLOW, angle);
        }
    } else if (player_bullets.size() < 3) {
        fire(GREEN, 0);
    }
}

void Game::let_mystery_ship_arrive() {
    if (!ufo_group.empty()) {
        return;
    }
    // No number is drawn while a ship is present. Otherwise the wait averages about 333 frames.
    if (rng_.random() < SHIP_CHANCE) {
        add_sprite<MysteryShip>(ufo_group, rng_);
        sounds->play(Sound::Ufo);
    }
}

// In wave 1 the base is 43: the whole formation steps every 43 frames, the last alien every 9.
int Game::march_interval() const {
    return pace::march_interval(base_move_interval, aliens.size());
}

void Game::march(int current_interval) {
    ++move_timer;
    if (move_timer < current_interval) {
        return;
    }
    move_timer = 0;
    // The edge test looks before the move, so the formation may overshoot a
    // margin by up to 11 pixels; only the side it is heading to is checked.
    const bool do_drop = std::any_of(aliens.view().begin(), aliens.view().end(), [&](auto& a) {
        return alien_direction == 1 ? a->rect.right() >= SCREEN_WIDTH - MARGIN
                                    : a->rect.left() <= MARGIN;
    });
    int x_move = 12 * alien_direction;
    int y_move = 0;
    // A step goes either sideways or down. Reversing here makes the next step test the opposite
    // margin, so the formation does not drop twice at one edge.
    if (do_drop) {
        x_move = 0;
        y_move = 22;
        alien_direction = -alien_direction;
    }
    for (const auto& alien : aliens.view()) {
        alien->step(x_move, y_move);
    }
}

void Game::alien_fire() {
    // The draw comes first, so the generator advances even with no aliens left; the empty test
    // then keeps choice() from an empty list.
    if (!(rng_.random() < pace::fire_chance(wave, aliens.size())) || aliens.empty()) {
        return;
    }
    const auto shooter = rng_.choice<std::shared_ptr<Alien>>(aliens.view());
    add_sprite<Bullet>(alien_bullets, shooter->rect.centerx(), shooter->rect.bottom(),
                       pace::alien_bullet_speed(wave), RED);
    sounds->play(Sound::AlienLaser);
}

}  // namespace quarnex
