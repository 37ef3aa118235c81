// The second half of a frame of play: hits, capsules, lives, waves, the end.
#include <array>

#include "app/game.h"
#include "objects/constants.h"

namespace quarnex {

namespace {
constexpr double CAPSULE_CHANCE = 0.25;
constexpr std::array<int, 3> SHIP_VALUES{100, 200, 300};
constexpr std::array<PowerUpKind, 2> CAPSULE_KINDS{PowerUpKind::Shield, PowerUpKind::Multi};
}  // namespace

void Game::drop_power_up(const kit::Rect& from) {
    const PowerUpKind kind = rng_.choice<PowerUpKind>(CAPSULE_KINDS);
    add_sprite<PowerUp>(powerups, from.centerx(), from.bottom(), kind, *font_capsule);
}

void Game::hit_aliens_and_ship() {
    for (const auto& bullet : player_bullets.sprites()) {
        const auto hits = kit::collide_with_group(*bullet, aliens, true);
        if (!hits.empty()) {
            bullet->kill();
            ++total_hits;  // once per bullet, however many aliens it took
            for (const auto& alien : hits) {
                score += alien->points;
                explode(alien->rect.centerx(), alien->rect.centery(), alien->color);
                if (alien->alien_type == 0 && rng_.random() < CAPSULE_CHANCE) {
                    drop_power_up(alien->rect);
                }
            }
        }
        // Tested also for a bullet that has just been spent on aliens.
        const auto ship = ufo_group.sprite();
        if (ship && bullet->rect.collides(ship->rect)) {
            bullet->kill();
            ++total_hits;
            ++ufos_destroyed;
            score += rng_.choice<int>(SHIP_VALUES);
            trigger_shake(12);
            explode(ship->rect.centerx(), ship->rect.centery(), RED);
            drop_power_up(ship->rect);
            ship->kill();
        }
    }
}

void Game::pick_up_power_ups() {
    for (const auto& capsule : kit::collide_with_group(*player, powerups, true)) {
        sounds->play(Sound::Powerup);
        if (capsule->kind == PowerUpKind::Shield) {
            player->is_shielded = true;
        } else {
            player->multi_shot_timer = Player::MULTI_SHOT_FRAMES;  // restarts, never adds
        }
    }
}

void Game::hit_cannon() {
    if (kit::collide_with_group(*player, alien_bullets, true).empty()) {
        return;
    }
    // However many shots land in one frame, they cost one shield or one life.
    if (player->is_shielded) {
        player->is_shielded = false;
        trigger_shake(8);
        sounds->play(Sound::Explosion);
        return;
    }
    --lives;
    trigger_shake(20);
    explode(player->rect.centerx(), player->rect.centery(), GREEN);
    if (lives <= 0) {
        state = STATE_GAMEOVER;
        high_score = std::max(high_score, score);
    } else {
        player->rect.set_centerx(SCREEN_WIDTH / 2);
        player->multi_shot_timer = 0;
    }
}

void Game::next_wave_if_cleared() {
    if (aliens.empty()) {
        ++wave;
        reset_level();
    }
}

void Game::check_invasion() {
    // Ends the game without touching the best score.
    for (const auto& alien : aliens.view()) {
        if (alien->rect.bottom() >= player->rect.top()) {
            state = STATE_GAMEOVER;
            return;
        }
    }
}

}  // namespace quarnex
