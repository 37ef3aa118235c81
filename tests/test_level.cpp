/*
 * Checks what building a level leaves in the game: which sprites stand where, the shape of the
 * bunkers, the height and pace a wave starts with, and what survives from the level before. The
 * first two tests read the level as the fixture hands it over. The other two change the game and
 * then call reset_level themselves, so they also cover building over a level that is already
 * there.
 */
#include "tests/game_fixture.h"

#include "objects/constants.h"

using namespace quarnex;

TEST_F(GameTest, ResetLevelBuildsTwoHundredThirtyTwoSpritesInOrder) {
    // The player, 55 aliens and 176 bunker blocks, added in that order: index 0, then 1 to 55,
    // then from 56 on.
    EXPECT_EQ(game.all_sprites.size(), 232u);
    EXPECT_EQ(game.aliens.size(), 55u);
    EXPECT_EQ(game.shields.size(), 176u);
    EXPECT_TRUE(game.player_bullets.empty());
    EXPECT_TRUE(game.alien_bullets.empty());
    EXPECT_TRUE(game.particles.empty());
    EXPECT_TRUE(game.powerups.empty());
    EXPECT_TRUE(game.ufo_group.empty());
    const auto all = game.all_sprites.view();
    EXPECT_EQ(all[0], game.player);
    EXPECT_EQ(game.player->rect, (kit::Rect{375, 535, 50, 35}));
    EXPECT_EQ(all[1], game.aliens.view()[0]);
    EXPECT_EQ(all[56], game.shields.view()[0]);
    // Rows 0 to 4 hold types 0, 1, 1, 2, 2, row by row from the top-left alien.
    const int types[] = {0, 1, 1, 2, 2};
    for (int i = 0; i < 55; ++i) {
        const auto& a = game.aliens.view()[i];
        EXPECT_EQ(a->alien_type, types[i / 11]);
        // Eleven to a row, 55 apart across and 45 down: alien 13 is row 1, column 2, at (200,
        // 117).
        EXPECT_EQ(a->rect.topleft(), (kit::Point{90 + 55 * (i % 11), 72 + 45 * (i / 11)}));
    }
}

TEST_F(GameTest, BunkerBlocksSitWhereTheMaskPutsThem) {
    const auto& blocks = game.shields.view();
    EXPECT_EQ(blocks.front()->rect, (kit::Rect{96, 470, 8, 8}));
    EXPECT_EQ(blocks.back()->rect, (kit::Rect{752, 502, 8, 8}));
    auto block_at = [&](int x, int y) {
        return std::any_of(blocks.begin(), blocks.end(), [&](auto& b) {
            return b->rect.topleft() == kit::Point{x, y};
        });
    };
    // These two gaps are the opening under the bunker. The third is its cut top-left corner, which
    // is why the first block starts at x 96 and not 80.
    EXPECT_FALSE(block_at(112, 502));
    EXPECT_FALSE(block_at(120, 502));
    EXPECT_FALSE(block_at(80, 470));
    EXPECT_TRUE(block_at(80, 478));
    EXPECT_TRUE(block_at(104, 502));
    EXPECT_EQ(blocks.front()->image.get_at(3, 3), GREEN);
    EXPECT_FALSE(blocks.front()->image.has_alpha());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // Four bunkers of 44 blocks, each within its own 200 pixels of width: the last block, 175,
        // gives 3 both ways, as 752 / 200 does.
        EXPECT_EQ(blocks[i]->rect.x / 200, static_cast<int>(i / 44));  // bunker by bunker
    }
}

TEST_F(GameTest, WavesStartLowerAndFaster) {
    struct Case {
        int wave, interval, top;
    };
    // The interval falls by 2 a wave and stops at 20, where wave 13 would give 19. The top moves
    // down by 12 a wave and stops at 220, where wave 14 would give 228.
    const Case table[] = {{1, 43, 72},   {2, 41, 84},   {3, 39, 96},   {4, 37, 108},
                          {5, 35, 120},  {6, 33, 132},  {7, 31, 144},  {8, 29, 156},
                          {9, 27, 168},  {10, 25, 180}, {11, 23, 192}, {12, 21, 204},
                          {13, 20, 216}, {14, 20, 220}, {30, 20, 220}};
    for (const Case& c : table) {
        game.wave = c.wave;
        game.reset_level();
        EXPECT_EQ(game.base_move_interval, c.interval) << c.wave;
        EXPECT_EQ(game.aliens.view().front()->rect.top(), c.top) << c.wave;
        // Four row steps of 45 and the height of the last alien, 32, make 212.
        EXPECT_EQ(game.aliens.view().back()->rect.bottom(), c.top + 212) << c.wave;
    }
}

TEST_F(GameTest, ANewLevelDropsEverythingInFlightButKeepsScoreAndShake) {
    start_playing();
    game.player->is_shielded = true;
    game.player->multi_shot_timer = 300;
    game.player->rect.x = 100;
    game.fire_shot();
    game.explode(200, 200, RED);
    auto ship = std::make_shared<MysteryShip>(game.rng());
    // The ship goes into its own group and into all_sprites, so the reset has to clear it from
    // both.
    game.ufo_group.add(ship);
    game.all_sprites.add(ship);
    auto capsule = std::make_shared<PowerUp>(300, 300, PowerUpKind::Multi, *game.font_capsule);
    game.powerups.add(capsule);
    game.all_sprites.add(capsule);
    const auto zap = alien_shot(500, 300);
    // One block is missing before the reset, so the count of 176 below shows that the bunkers are
    // rebuilt and not kept.
    game.shields.view().front()->kill();
    game.alien_direction = -1;
    game.move_timer = 17;
    game.score = 500;
    game.shake_amount = 7;
    game.wave = 2;
    game.reset_level();
    EXPECT_EQ(game.all_sprites.size(), 232u);
    EXPECT_EQ(game.shields.size(), 176u);
    EXPECT_FALSE(game.player->is_shielded);
    EXPECT_EQ(game.player->multi_shot_timer, 0);
    EXPECT_EQ(game.player->rect.x, 375);
    // The local pointers keep these objects in existence after the game has let go of them, so
    // they can still be asked.
    EXPECT_FALSE(ship->alive());
    EXPECT_FALSE(capsule->alive());
    EXPECT_FALSE(zap->alive());
    EXPECT_TRUE(game.powerups.empty());
    EXPECT_TRUE(game.alien_bullets.empty());
    EXPECT_TRUE(game.player_bullets.empty());
    EXPECT_TRUE(game.particles.empty());
    EXPECT_EQ(game.score, 500);
    EXPECT_EQ(game.shake_amount, 7);
    // The march starts over to the right with a full wait, whatever the last level was doing.
    EXPECT_EQ(game.alien_direction, 1);
    EXPECT_EQ(game.move_timer, 0);
}
