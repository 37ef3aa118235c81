/*
 * Checks the cannon at two levels. The first tests build a Player on a KeyState set by hand and
 * call update() directly, so one call is one step of movement, pulse or timer. The GameTest ones
 * press keys through the whole game, where a press also runs a frame: the shot is fired first and
 * then moved.
 */
#include <gtest/gtest.h>

#include "objects/constants.h"
#include "objects/player.h"
#include "tests/game_fixture.h"

using namespace quarnex;
using kit::Key;

namespace {

struct CannonCase {
    std::vector<Key> held;
    int updates;
    int x;
};

}  // namespace

TEST(Player, StartsCentredOnTheBottomWithNoRing) {
    kit::KeyState keys;
    Player p(keys);
    EXPECT_EQ(p.rect, (kit::Rect{375, 535, 50, 35}));
    EXPECT_FALSE(p.is_shielded);
    EXPECT_EQ(p.multi_shot_timer, 0);
    // No ring: the image's top-left corner stays clear; the barrel is white.
    EXPECT_EQ(p.image.get_at(1, 17).a, 0);
    EXPECT_EQ(p.image.get_at(25, 1), WHITE);
    EXPECT_EQ(p.image.get_at(25, 20), GREEN);
    EXPECT_EQ(p.image.get_at(2, 25), (kit::Color{0, 150, 0, 255}));
}

TEST(Player, EdgeTestsLookBeforeTheMove) {
    // A step is 6 pixels and is taken if the edge is still inside beforehand: 62 steps left give
    // 375 - 372 = 3, so a 63rd is allowed and ends at -3. On the right, x 747 has its edge at 797,
    // so one more step reaches 753.
    const CannonCase cases[] = {
        {{Key::Left}, 62, 3},    {{Key::Left}, 63, -3},    {{Key::Left}, 200, -3},
        {{Key::Right}, 63, 753}, {{Key::Right}, 200, 753}, {{Key::Left, Key::Right}, 50, 375},
    };
    for (const CannonCase& c : cases) {
        kit::KeyState keys;
        for (Key k : c.held)
            keys.set(k, true);
        Player p(keys);
        for (int i = 0; i < c.updates; ++i)
            p.update();
        EXPECT_EQ(p.rect.x, c.x) << c.held.size() << " keys, " << c.updates << " updates";
        EXPECT_EQ(p.rect.top(), 535);
    }
}

TEST(Player, BothArrowsAtTheLeftLimitStepBackOnceThenStay) {
    kit::KeyState keys;
    keys.set(Key::Left, true);
    Player p(keys);
    for (int i = 0; i < 63; ++i)
        p.update();
    ASSERT_EQ(p.rect.x, -3);
    // The Player sees this change although it was built earlier. At -3 the left step is refused
    // and the right one gives 3; from 3 both are allowed and cancel out.
    keys.set(Key::Right, true);
    p.update();
    EXPECT_EQ(p.rect.x, 3);
    p.update();
    EXPECT_EQ(p.rect.x, 3);
}

TEST(Player, ShieldRingPulsesWithinItsAlphaRange) {
    kit::KeyState keys;
    Player p(keys);
    p.is_shielded = true;
    int lowest = 255, highest = 0;
    for (int i = 0; i < 70; ++i) {
        p.update();
        // update() leaves pulse at the value it drew the ring with, so the alpha can be worked out
        // afterwards; the cast drops the fraction.
        const int expected = static_cast<int>(120 + 60 * std::sin(p.pulse));
        const kit::Color ring = p.image.get_at(0, 17);  // left end of the ring
        EXPECT_EQ(ring, CYAN.with_alpha(static_cast<std::uint8_t>(expected)));
        lowest = std::min(lowest, expected);
        highest = std::max(highest, expected);
    }
    EXPECT_GE(lowest, 60);
    EXPECT_LE(highest, 180);
    // The two bounds above would also pass with a constant alpha; these demand a real swing
    // towards both ends.
    EXPECT_LT(lowest, 70);
    EXPECT_GT(highest, 170);
    p.is_shielded = false;
    p.update();
    EXPECT_EQ(p.image.get_at(0, 17).a, 0);
}

TEST(Player, MultiShotTimerCountsDownToZero) {
    kit::KeyState keys;
    Player p(keys);
    p.multi_shot_timer = 2;
    p.update();
    p.update();
    p.update();
    EXPECT_EQ(p.multi_shot_timer, 0);
}

TEST_F(GameTest, SingleShotsStopAtThreeInFlightButTheSoundStillPlays) {
    start_playing();
    for (int i = 0; i < 4; ++i)
        press(Key::Space);
    EXPECT_EQ(game.player_bullets.size(), 3u);
    EXPECT_EQ(game.total_shots, 3);
    EXPECT_EQ(game.sound_manager().requests(Sound::Laser), 4);
    const auto first = game.player_bullets.view().front();
    // Fired at x 375, first drawn after one move of 10 pixels.
    EXPECT_EQ(first->rect.w, 12);
    EXPECT_EQ(first->rect.h, 24);
    EXPECT_EQ(first->rect.x, 394);
    EXPECT_EQ(first->rect.y, 511 - 40);  // moved in each of the four frames
}

TEST_F(GameTest, SpreadFiresThreeYellowShotsWhateverIsInFlight) {
    start_playing();
    press(Key::Space);
    press(Key::Space);
    press(Key::Space);
    game.player->multi_shot_timer = 450;
    // Seen right after the key is handled, before the frame moves anything.
    game.fire_shot();
    const auto shots = game.player_bullets.sprites();
    ASSERT_EQ(shots.size(), 6u);
    // Indices 3 to 5 are the spread, behind the three single shots. The outer pictures are larger
    // but share the centre and bottom of the middle one: 400 - 9 = 391 and 535 - 26 = 509.
    EXPECT_EQ(shots[3]->rect, (kit::Rect{391, 509, 19, 26}));
    EXPECT_EQ(shots[4]->rect, (kit::Rect{394, 511, 12, 24}));
    EXPECT_EQ(shots[5]->rect, (kit::Rect{391, 509, 19, 26}));
    EXPECT_EQ(shots[0]->image.get_at(5, 10), GREEN);
    EXPECT_EQ(shots[4]->image.get_at(5, 10), YELLOW);
    EXPECT_EQ(game.total_shots, 6);
    // And where they stand when first drawn.
    game.update_logic();
    // The entries of shots refer to the live sprites, so they show the move: 10 up for all three,
    // and 3 left or right for the outer two.
    EXPECT_EQ(shots[3]->rect.x, 388);
    EXPECT_EQ(shots[3]->rect.y, 499);
    EXPECT_EQ(shots[5]->rect.x, 394);
    EXPECT_EQ(shots[5]->rect.y, 499);
    EXPECT_EQ(shots[4]->rect.y, 501);
}

TEST_F(GameTest, ASpreadOnTheLastTimerFrameThenSingleShots) {
    start_playing();
    // The key is handled before the timer counts down in the same frame, so a timer of 1 still
    // gives a spread.
    game.player->multi_shot_timer = 1;
    press(Key::Space);
    EXPECT_EQ(game.player_bullets.size(), 3u);
    EXPECT_EQ(game.player->multi_shot_timer, 0);
    press(Key::Space);
    EXPECT_EQ(game.player_bullets.size(), 3u);  // three still in flight: refused
    EXPECT_EQ(game.total_shots, 3);
}

TEST_F(GameTest, FivePressesOfSpreadPutFifteenShotsInFlight) {
    start_playing();
    game.player->multi_shot_timer = 450;
    for (int i = 0; i < 5; ++i)
        press(Key::Space);
    EXPECT_EQ(game.player_bullets.size(), 15u);
    EXPECT_EQ(game.total_shots, 15);
}

TEST_F(GameTest, HoldingTheArrowsMovesTheCannonOnlyWhilePlaying) {
    hold({Key::Right});
    frame();
    EXPECT_EQ(game.player->rect.x, 375);  // the title neither updates nor draws it
    start_playing();
    // start_playing() includes a frame of play, so the held key has already moved the cannon by 6.
    EXPECT_EQ(game.player->rect.x, 381);
    frame();
    EXPECT_EQ(game.player->rect.x, 387);
}
