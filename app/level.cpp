// Building a level: the cannon, the formation for the wave, the four bunkers.
#include <algorithm>

#include "app/game.h"

namespace quarnex {

void Game::reset_level() {
    all_sprites.clear();
    aliens.clear();
    player_bullets.clear();
    alien_bullets.clear();
    shields.clear();
    particles.clear();
    powerups.clear();
    ufo_group.clear();

    // First in all_sprites, so drawn under everything (add_sprite); in no
    // group of its own.
    player = std::make_shared<Player>(held_keys_);
    all_sprites.add(player);

    alien_direction = 1;
    move_timer = 0;
    base_move_interval = std::max(20, 45 - 2 * wave);
    create_aliens();
    for (int i = 0; i < 4; ++i) {
        create_bunker(80 + 200 * i);
    }
}

void Game::create_aliens() {
    const int y_offset = std::min(220, 60 + 12 * wave);
    for (int row = 0; row < 5; ++row) {
        const int type = row == 0 ? 0 : (row <= 2 ? 1 : 2);
        for (int column = 0; column < 11; ++column) {
            add_sprite<Alien>(aliens, 90 + 55 * column, y_offset + 45 * row, type);
        }
    }
}

void Game::create_bunker(int start_x) {
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 10; ++column) {
            const bool top_corner = row == 0 && (column < 2 || column > 7);
            const bool bottom_gap = row == 4 && (column == 4 || column == 5);
            if (top_corner || bottom_gap) {
                continue;
            }
            add_sprite<ShieldPart>(shields, start_x + ShieldPart::SIZE * column,
                                   470 + ShieldPart::SIZE * row);
        }
    }
}

}  // namespace quarnex
