#include "tests/game_fixture.h"

#include <functional>

#include "objects/constants.h"

using namespace quarnex;

namespace {

// Scripted scenes: sprites are placed where they will stand after the
// frame's sprite update, then one frame of rules runs.
class CollisionTest : public GameTest {
  protected:
    void SetUp() override {
        start_playing();
        hold_march();
    }
    std::shared_ptr<Bullet> alien_shot_on_cannon() {
        return alien_shot(game.player->rect.x + 20, game.player->rect.y);
    }
    std::shared_ptr<PowerUp> capsule_on_cannon(PowerUpKind kind) {
        auto p = std::make_shared<PowerUp>(
            game.player->rect.centerx(), game.player->rect.centery() - 3, kind, *game.font_capsule);
        game.powerups.add(p);
        game.all_sprites.add(p);
        return p;
    }
    void rules() { game.update_logic(); }
    int explosions() { return game.sound_manager().requests(Sound::Explosion); }
};

}  // namespace

TEST_F(CollisionTest, OneBulletOnTwoAliensScoresBothAndCountsOneHit) {
    const auto top = game.aliens.view()[0];     // row 0, bottom at 104
    const auto below = game.aliens.view()[11];  // row 1, top at 117
    auto shot = player_shot(top->rect.x + 10, 100);
    rules();
    EXPECT_FALSE(top->alive());
    EXPECT_FALSE(below->alive());
    EXPECT_FALSE(shot->alive());
    EXPECT_EQ(game.score, 50);
    EXPECT_EQ(game.total_hits, 1);
    EXPECT_EQ(explosions(), 2);
    EXPECT_EQ(game.particles.size(), 30u);
    EXPECT_EQ(game.aliens.size(), 53u);
}

TEST_F(CollisionTest, ABulletOnAnAlienAndTheShipCountsTwoHits) {
    const auto alien = game.aliens.view()[0];
    auto ship = ship_at(alien->rect.x, alien->rect.y - 30);  // ship spans y 42..77
    player_shot(alien->rect.x + 10, 70);
    rules();
    EXPECT_FALSE(alien->alive());
    EXPECT_FALSE(ship->alive());
    EXPECT_EQ(game.total_hits, 2);
    EXPECT_EQ(game.ufos_destroyed, 1);
    const int bonus = game.score - 30;
    EXPECT_TRUE(bonus == 100 || bonus == 200 || bonus == 300) << bonus;
    EXPECT_EQ(game.shake_amount, 12);
    // Every downed ship drops a capsule, centred on its bottom edge.
    ASSERT_GE(game.powerups.size(), 1u);
    const auto capsule = game.powerups.view().back();
    EXPECT_EQ(capsule->rect.center(), (kit::Point{ship->rect.centerx(), ship->rect.bottom()}));
}

TEST_F(CollisionTest, TwoBulletsOnTheShipTheFirstFiredTakesIt) {
    auto ship = ship_at(300, 10);  // high enough to keep the shots off the aliens
    auto first = player_shot(320, 20);
    auto second = player_shot(330, 20);
    rules();
    EXPECT_FALSE(ship->alive());
    EXPECT_FALSE(first->alive());
    EXPECT_TRUE(second->alive());
    EXPECT_EQ(game.total_hits, 1);
}

TEST_F(CollisionTest, AStraightShotUnderABunkerTakesTheLeftmostUpperBlock) {
    // Cannon at x 99: the shot covers x 118..129 and, after its first move, y 501..524.
    game.player->rect.x = 99;
    game.fire_shot();
    rules();
    auto block_at = [&](int x, int y) {
        for (const auto& b : game.shields.view())
            if (b->rect.topleft() == kit::Point{x, y})
                return true;
        return false;
    };
    EXPECT_TRUE(game.player_bullets.empty());
    EXPECT_FALSE(block_at(112, 494));
    EXPECT_TRUE(block_at(120, 494));
    EXPECT_TRUE(block_at(128, 502));  // the row-4 block it also touches stands
    EXPECT_EQ(game.shields.size(), 175u);
}

TEST_F(CollisionTest, AnAlienHitLeavesTheBunkerWhole) {
    // A bullet over an alien and a block at once destroys only the alien.
    const auto alien = game.aliens.view()[44];  // bottom row, left
    alien->rect.y = 460;
    player_shot(alien->rect.x + 5, 470);
    rules();
    EXPECT_FALSE(alien->alive());
    EXPECT_EQ(game.shields.size(), 176u);
}

TEST_F(CollisionTest, AlienShotsBreakBlocksBeforeReachingTheCannon) {
    const auto b = alien_shot(100, 470 - 24);  // falls into row 0 of bunker 0
    rules();
    EXPECT_FALSE(b->alive());
    EXPECT_EQ(game.shields.size(), 175u);
}

TEST_F(CollisionTest, AShieldCaughtInTheFrameOfAHitAbsorbsIt) {
    capsule_on_cannon(PowerUpKind::Shield);
    alien_shot_on_cannon();
    rules();
    EXPECT_EQ(game.lives, 3);
    EXPECT_FALSE(game.player->is_shielded);
    EXPECT_EQ(game.shake_amount, 8);
    EXPECT_EQ(game.sound_manager().requests(Sound::Powerup), 1);
    EXPECT_EQ(explosions(), 1);
    EXPECT_TRUE(game.particles.empty());  // a broken shield makes no particles
}

TEST_F(CollisionTest, AMultiShotCaughtInTheFrameOfALostLifeIsLost) {
    game.player->rect.x = 99;  // first, so that the capsule lands on the cannon where it stands
    capsule_on_cannon(PowerUpKind::Multi);
    alien_shot_on_cannon();
    rules();
    EXPECT_EQ(game.lives, 2);
    EXPECT_EQ(game.player->multi_shot_timer, 0);
    EXPECT_EQ(game.player->rect.centerx(), 400);
    EXPECT_EQ(game.player->rect.top(), 535);
    EXPECT_EQ(game.shake_amount, 20);
    ASSERT_EQ(game.particles.size(), 15u);
    EXPECT_EQ(game.particles.view().front()->image.get_at(0, 0), GREEN);
}

TEST_F(CollisionTest, AMultiShotPickupRestartsTheTimer) {
    game.player->multi_shot_timer = 100;
    capsule_on_cannon(PowerUpKind::Multi);
    rules();
    EXPECT_EQ(game.player->multi_shot_timer, 450);
    capsule_on_cannon(PowerUpKind::Shield);
    capsule_on_cannon(PowerUpKind::Shield);
    rules();
    EXPECT_TRUE(game.player->is_shielded);
    EXPECT_EQ(game.sound_manager().requests(Sound::Powerup), 3);
}

TEST_F(CollisionTest, ThreeHitsInOneFrameCostOneLife) {
    alien_shot_on_cannon();
    alien_shot_on_cannon();
    alien_shot_on_cannon();
    rules();
    EXPECT_EQ(game.lives, 2);
    EXPECT_TRUE(game.alien_bullets.empty());
}

namespace {

// One alien shot landing on the cannon: what stood before the frame and what
// the frame leaves. The cannon's own update comes first in the frame and takes
// one frame off the spread before the shot lands.
struct CannonHit {
    const char* name;
    struct {
        bool shielded;
        int lives, x, spread;
    } before;
    struct {
        int lives;
        GameState state;
        int x, spread, shake;
        std::size_t particles;
        kit::Point blast;        // where the particles start: the cannon's centre where it was hit
        std::size_t next_press;  // bullets that a press then fires; 0 when the game is over
    } after;
};

const CannonHit CANNON_HITS[] = {
    {"AShieldTakesItAndTheSpreadRunsOn",  //
     {true, 3, 99, 200},
     {3, STATE_PLAYING, 99, 199, 8, 0, {}, 3}},
    {"ALostLifeEndsTheSpreadAndRecentres",  //
     {false, 3, 99, 200},
     {2, STATE_PLAYING, 375, 0, 20, 15, {124, 552}, 1}},
    {"ALostLifeAtTheRightEdgeEndsAFullSpread",  //
     {false, 2, 753, 450},
     {1, STATE_PLAYING, 375, 0, 20, 15, {778, 552}, 1}},
    {"TheLastLifeLeavesCannonAndSpreadAlone",  //
     {false, 1, 99, 200},
     {0, STATE_GAMEOVER, 99, 199, 20, 15, {124, 552}, 0}},
    {"TheLastLifeAtTheLeftEdgeWithAFullSpread",  //
     {false, 1, -3, 450},
     {0, STATE_GAMEOVER, -3, 449, 20, 15, {22, 552}, 0}},
};

// Names the case in a failure instead of dumping its bytes.
void PrintTo(const CannonHit& c, std::ostream* os) {
    *os << c.name;
}

class CannonHitTest : public CollisionTest, public ::testing::WithParamInterface<CannonHit> {};

}  // namespace

TEST_P(CannonHitTest, OneShotOnTheCannon) {
    const auto& [name, before, after] = GetParam();
    game.lives = before.lives;
    game.player->is_shielded = before.shielded;
    game.player->rect.x = before.x;
    game.player->multi_shot_timer = before.spread;
    alien_shot_on_cannon();
    rules();
    EXPECT_EQ(game.lives, after.lives);
    EXPECT_EQ(game.state, after.state);
    EXPECT_FALSE(game.player->is_shielded);
    EXPECT_EQ(game.player->rect.x, after.x);
    EXPECT_EQ(game.player->rect.top(), 535);
    EXPECT_EQ(game.player->multi_shot_timer, after.spread);
    EXPECT_EQ(game.shake_amount, after.shake);
    EXPECT_TRUE(game.alien_bullets.empty());
    // One explosion sound whether a shield or a life went; particles only for a life.
    EXPECT_EQ(explosions(), 1);
    ASSERT_EQ(game.particles.size(), after.particles);
    for (const auto& p : game.particles.view()) {
        EXPECT_EQ(p->rect.center(), after.blast);
        EXPECT_EQ(p->image.get_at(0, 0), GREEN);
    }
    if (after.next_press > 0) {
        game.fire_shot();
        EXPECT_EQ(game.player_bullets.size(), after.next_press);
    }
}

INSTANTIATE_TEST_SUITE_P(Lives, CannonHitTest, ::testing::ValuesIn(CANNON_HITS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollisionTest, TheLastLifeEndsTheGameAndKeepsTheHigherOfTheScores) {
    struct Case {
        int score, best, new_best;
    };
    for (const Case& c : {Case{700, 500, 700}, Case{300, 500, 500}}) {
        game.state = STATE_START;
        start_playing();
        hold_march();
        game.lives = 1;
        game.score = c.score;
        game.high_score = c.best;
        alien_shot_on_cannon();
        rules();
        EXPECT_EQ(game.state, STATE_GAMEOVER);
        EXPECT_EQ(game.high_score, c.new_best) << c.score << " against " << c.best;
        EXPECT_EQ(game.shake_amount, 20);
    }
}

TEST_F(CollisionTest, AShieldSavesTheLastLifeToo) {
    game.lives = 1;
    game.player->is_shielded = true;
    alien_shot_on_cannon();
    rules();
    EXPECT_EQ(game.state, STATE_PLAYING);
    EXPECT_EQ(game.lives, 1);
    EXPECT_FALSE(game.player->is_shielded);
}

TEST_F(CollisionTest, TheLastAlienAndTheLastLifeInOneFrameCountTheWave) {
    thin_formation(1);
    const auto last = game.aliens.view().front();
    player_shot(last->rect.x + 10, last->rect.y + 5);
    game.lives = 1;
    alien_shot_on_cannon();
    rules();
    EXPECT_EQ(game.state, STATE_GAMEOVER);
    EXPECT_EQ(game.wave, 2);
    EXPECT_EQ(game.aliens.size(), 55u);  // the next wave was built all the same
    EXPECT_TRUE(game.particles.empty());
}

TEST_F(CollisionTest, ClearingTheFormationBuildsTheNextWaveAtOnce) {
    thin_formation(1);
    const auto last = game.aliens.view().front();
    player_shot(last->rect.x + 10, last->rect.y + 5);
    game.score = 100;
    rules();
    EXPECT_EQ(game.state, STATE_PLAYING);
    EXPECT_EQ(game.wave, 2);
    EXPECT_EQ(game.score, 130);
    EXPECT_EQ(game.aliens.view().front()->rect.y, 84);
    EXPECT_EQ(game.all_sprites.size(), 232u);
}

TEST_F(CollisionTest, InvasionAtTheCannonsTopButNotAPixelAbove) {
    for (int bottom : {534, 535}) {
        start_playing();
        hold_march();
        game.score = 9999;
        game.high_score = 10;
        game.aliens.view()[20]->rect.set_bottom(bottom);
        rules();
        EXPECT_EQ(game.state, bottom == 535 ? STATE_GAMEOVER : STATE_PLAYING) << bottom;
        EXPECT_EQ(game.high_score, 10);
    }
}

TEST_F(CollisionTest, TheLastShakeOfAFrameWins) {
    game.player->is_shielded = true;
    ship_at(300, 10);
    player_shot(320, 20);
    alien_shot_on_cannon();
    rules();
    EXPECT_EQ(game.shake_amount, 8);
}

// Every particle of a burst, every pixel of it, in the colour of what
// exploded: an alien's by its row (purple on top, blue on the next two, white
// on the bottom two), the mystery ship's red, the cannon's green.
TEST_F(CollisionTest, EachBurstIsInTheColourOfWhatExploded) {
    constexpr kit::Color kPurple{200, 50, 255}, kBlue{50, 150, 255}, kWhite{240, 240, 240};
    constexpr kit::Color kRed{255, 50, 50}, kGreen{50, 255, 50};
    const auto aliens = game.aliens.view();
    struct Case {
        const char* what;
        std::function<void()> blow_up;
        kit::Color color;
    };
    const auto shoot_alien = [&](int row) {
        return [this, alien = aliens[static_cast<std::size_t>(row * 11 + 5)]] {
            player_shot(alien->rect.x + 10, alien->rect.y + 8);
        };
    };
    const Case cases[] = {
        {"an alien of row 0", shoot_alien(0), kPurple},
        {"an alien of row 1", shoot_alien(1), kBlue},
        {"an alien of row 2", shoot_alien(2), kBlue},
        {"an alien of row 3", shoot_alien(3), kWhite},
        {"an alien of row 4", shoot_alien(4), kWhite},
        {"the mystery ship",
         [this] {
             ship_at(300, 10);
             player_shot(320, 20);
         },
         kRed},
        {"the cannon", [this] { alien_shot_on_cannon(); }, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = game.particles.size();
        c.blow_up();
        rules();
        const auto particles = game.particles.view();
        ASSERT_EQ(particles.size(), before + 15);
        for (std::size_t k = before; k < particles.size(); ++k) {
            const kit::Surface& image = particles[k]->image;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    ASSERT_EQ(image.get_at(x, y), c.color) << "particle " << k - before;
                }
            }
        }
    }
}
