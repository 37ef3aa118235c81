/*
 * Checks the drawing code first piece by piece, then as whole frames compared with a reference
 * picture composed from the game's current state. Random results are predicted by copying the
 * generator and making the same draws in the same order; comparing the next value of both
 * afterwards shows that neither side drew more than the other. That makes the order of draws part
 * of what is tested: stars move in the update, and the shake's offsets are drawn later, in draw().
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "frame_reference.h"
#include "game_fixture.h"
#include "kit/draw.h"
#include "objects/constants.h"
#include "render/effects.h"
#include "render/hud.h"
#include "render/starfield.h"
#include "render/text.h"

using namespace quarnex;

TEST(Starfield, MakesOneHundredTwentyStarsInRange) {
    kit::Random rng(7);
    Starfield field(rng);
    ASSERT_EQ(field.stars.size(), 120u);
    for (const Star& s : field.stars) {
        EXPECT_GE(s.x, 0);
        // Both ends of the range can be drawn, so a star may sit at x 800, one column past the
        // screen.
        EXPECT_LE(s.x, SCREEN_WIDTH);
        EXPECT_GE(s.y, 0);
        EXPECT_LE(s.y, SCREEN_HEIGHT);
        EXPECT_EQ(s.y, static_cast<int>(s.y));  // starts on a whole row
        EXPECT_GE(s.speed, 0.2);
        EXPECT_LT(s.speed, 1.7);
        EXPECT_TRUE(s.size == 1 || s.size == 2);
        EXPECT_GE(s.brightness, 100);
        EXPECT_LE(s.brightness, 255);
    }
}

TEST(Starfield, WrapsOnlyOncePastTheBottom) {
    kit::Random rng(7);
    Starfield field(rng);
    // Two stars are enough here; both are then overwritten with values in the order x, y, speed,
    // size, brightness.
    field.stars.resize(2);
    field.stars[0] = {10, 599.0, 1.0, 2, 200};  // lands exactly on 600: stays
    field.stars[1] = {20, 599.5, 1.0, 1, 150};  // passes 600: wraps to 0
    field.update();
    EXPECT_EQ(field.stars[0].y, 600.0);
    EXPECT_EQ(field.stars[0].x, 10);
    // A wrap sets y to 0 and drops the overshoot: 599.5 + 1.0 = 600.5 becomes 0, not 0.5. Speed
    // and brightness survive it.
    EXPECT_EQ(field.stars[1].y, 0.0);
    EXPECT_EQ(field.stars[1].speed, 1.0);
    EXPECT_EQ(field.stars[1].brightness, 150);
    field.update();
    EXPECT_EQ(field.stars[0].y, 0.0);
}

TEST(Starfield, DrawsSquaresAtTruncatedRowsAndClipsAtTheEdges) {
    kit::Random rng(7);
    Starfield field(rng);
    // The first star covers columns 100 and 101 on rows 10 and 11, since 10.9 is cut to 10. The
    // second has one pixel left on the screen, and the third lies wholly outside and must not
    // spill into column 799.
    field.stars = {{100, 10.9, 1.0, 2, 200}, {799, 599.0, 1.0, 2, 120}, {800, 50, 1.0, 2, 255}};
    kit::Surface screen(SCREEN_WIDTH, SCREEN_HEIGHT);
    screen.fill(BLACK);
    field.draw(screen);
    const kit::Color grey{200, 200, 200, 255};
    EXPECT_EQ(screen.get_at(100, 10), grey);
    EXPECT_EQ(screen.get_at(101, 11), grey);
    EXPECT_EQ(screen.get_at(100, 12), BLACK);
    EXPECT_EQ(screen.get_at(799, 599), (kit::Color{120, 120, 120, 255}));
    EXPECT_EQ(screen.get_at(799, 50), BLACK);
}

TEST(Shake, OffsetsStayWithinTheAmountAndAreZeroWithoutShake) {
    kit::Random rng(3);
    EXPECT_EQ(shake_offsets(rng, 0), (kit::Point{0, 0}));
    std::set<int> xs, ys;
    for (int i = 0; i < 500; ++i) {
        const kit::Point p = shake_offsets(rng, 1);
        xs.insert(p.x);
        ys.insert(p.y);
    }
    // Both ends of the range must turn up as well as 0; the fixed seed makes the 500 draws the
    // same in each run.
    EXPECT_EQ(xs, (std::set<int>{-1, 0, 1}));
    EXPECT_EQ(ys, (std::set<int>{-1, 0, 1}));
    for (int i = 0; i < 500; ++i) {
        const kit::Point p = shake_offsets(rng, 20);
        EXPECT_LE(std::abs(p.x), 20);
        EXPECT_LE(std::abs(p.y), 20);
    }
}

TEST(Scanlines, CoverEveryFourthRowAcrossTheFullWidthOnly) {
    kit::Surface screen(SCREEN_WIDTH, SCREEN_HEIGHT);
    screen.fill(WHITE);
    draw_scanlines(screen);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        // Over white the row takes exactly the scanline colour, so the lines replace what is below
        // them instead of blending with it.
        const kit::Color expected = y % 4 == 0 ? frame_ref::SCANLINE : WHITE;
        EXPECT_EQ(screen.get_at(0, y), expected) << y;
        EXPECT_EQ(screen.get_at(799, y), expected) << y;
    }
    EXPECT_EQ(screen.get_at(400, 596), frame_ref::SCANLINE);
    EXPECT_EQ(screen.get_at(400, 597), WHITE);
}

TEST(Hud, ScoresAreZeroFilledToFourDigits) {
    EXPECT_EQ(four_digits(0), "0000");
    EXPECT_EQ(four_digits(150), "0150");
    EXPECT_EQ(four_digits(9999), "9999");
    // Four is a minimum width: longer scores keep all their digits.
    EXPECT_EQ(four_digits(123456), "123456");
}

// ---------------------------------------------------------------------------
// The generator's draws, replayed by hand.

TEST(Starfield, EachStarDrawsItsFiveValuesInFieldOrder) {
    kit::Random rng(7);
    // Copied before the field is built, because the constructor draws from rng; a later copy would
    // start 600 draws too far on.
    kit::Random replay = rng;
    const Starfield field(rng);
    ASSERT_EQ(field.stars.size(), 120u);
    for (const Star& s : field.stars) {
        EXPECT_EQ(s.x, replay.randint(0, 800));
        EXPECT_EQ(s.y, replay.randint(0, 600));
        EXPECT_EQ(s.speed, 0.2 + 1.5 * replay.random());
        EXPECT_EQ(s.size, replay.randint(1, 2));
        EXPECT_EQ(s.brightness, replay.randint(100, 255));
    }
    // The two generators agree here if the constructor made just the five draws per star replayed
    // above.
    EXPECT_EQ(rng.random(), replay.random());
}

namespace {

// One update of the field as the rules give it, drawing from replay at each wrap.
void advance(std::vector<Star>& stars, kit::Random& replay) {
    // Stars are visited in index order because a wrap takes one draw: when two wrap in the same
    // frame, the order decides which gets which column.
    for (Star& s : stars) {
        s.y += s.speed;
        if (s.y > 600) {
            s.y = 0;
            s.x = replay.randint(0, 800);
        }
    }
}

// A failed ASSERT leaves only this helper, so callers in a loop must check HasFatalFailure()
// themselves to stop. Doubles are compared exactly, which works because both sides make the same
// additions.
void expect_same_stars(const std::vector<Star>& got, const std::vector<Star>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i].x, want[i].x) << "star " << i;
        ASSERT_EQ(got[i].y, want[i].y) << "star " << i;
        ASSERT_EQ(got[i].speed, want[i].speed) << "star " << i;
        ASSERT_EQ(got[i].size, want[i].size) << "star " << i;
        ASSERT_EQ(got[i].brightness, want[i].brightness) << "star " << i;
    }
}

}  // namespace

TEST(Starfield, EveryStarFollowsItsPathThroughManyWraps) {
    kit::Random rng(21);
    Starfield field(rng);
    // Copied after the field is built, so that the next value it gives is the column for the first
    // wrap.
    kit::Random replay = rng;
    std::vector<Star> want = field.stars;
    int wraps = 0;
    for (int frame = 0; frame < 1500; ++frame) {
        advance(want, replay);
        field.update();
        for (const Star& s : want) {
            // A wrapped star shows y 0 for a single frame, as the slowest speed is 0.2, so no wrap
            // is counted twice.
            wraps += s.y == 0.0;
        }
        expect_same_stars(field.stars, want);
        if (HasFatalFailure()) {
            FAIL() << "frame " << frame;
        }
    }
    EXPECT_GT(wraps, 120);  // every star has wrapped at least once on average
    EXPECT_EQ(rng.random(), replay.random());
}

// ---------------------------------------------------------------------------
// Whole playing frames against frames composed here: every sprite's picture at
// its rect plus the shake, the stars, HUD, bar and scanlines where they belong.

namespace {

// What the HUD should show in a frame. A bar_width of 0 means the timer is running but too low for
// one pixel of bar.
struct HudShown {
    std::string score, wave, lives;
    int bar_width = -1;  // -1: no bar at all
};

class PlayingFrameTest : public GameTest {
  protected:
    void SetUp() override { start_playing(); }

    // Composes the frame from back to front: stars, sprites, HUD, bar, scanlines. The offset goes
    // to the sprites alone. Stars and sprites are read from the game as they are now, so call this
    // after the draw being checked and before the next update.
    kit::Surface expected(const HudShown& hud, kit::Point offset) const {
        kit::Surface s = frame_ref::blank();
        frame_ref::stars(s, game.starfield);
        for (const auto& sprite : game.all_sprites.view()) {
            s.blit(sprite->image, sprite->rect.x + offset.x, sprite->rect.y + offset.y);
        }
        frame_ref::text_at(s, fonts.main, hud.score, frame_ref::WHITE, 20, 20);
        frame_ref::text_at(s, fonts.main, hud.wave, frame_ref::BLUE, 20, 565);
        frame_ref::text_at(s, fonts.main, hud.lives, frame_ref::GREEN, 650, 20);
        if (hud.bar_width >= 0) {
            kit::draw::fill_rect(s, {20, 50, hud.bar_width, 6}, frame_ref::YELLOW, 3);
        }
        frame_ref::scanlines(s);
        return s;
    }

    // One frame of play split at the draw, so that the shake's draws can be
    // replayed: returns the generator as draw() found it.
    kit::Random update_only() {
        game.update_logic();
        // Returned by value, so draws made from the copy leave the game's own generator where
        // draw() expects it.
        return game.rng();
    }

    frame_ref::Fonts fonts;
    const HudShown start_hud{"SCORE: 0000", "WAVE: 1", "LIVES: 3"};
};

}  // namespace

TEST_F(PlayingFrameTest, HudTextsFromTheFontAtTheirCorners) {
    struct Case {
        int score, wave, lives, timer;
        HudShown shown;
    };
    // The bar is a third of the timer in whole pixels: 450 gives 150, 449 and 447 both give 149,
    // and 2 gives 0. A timer of 0 draws no bar.
    const Case cases[] = {
        {0, 1, 3, 0, {"SCORE: 0000", "WAVE: 1", "LIVES: 3"}},
        {150, 12, 1, 450, {"SCORE: 0150", "WAVE: 12", "LIVES: 1", 150}},
        {9999, 2, 2, 449, {"SCORE: 9999", "WAVE: 2", "LIVES: 2", 149}},
        {123456, 15, 3, 447, {"SCORE: 123456", "WAVE: 15", "LIVES: 3", 149}},
        {30, 3, 2, 3, {"SCORE: 0030", "WAVE: 3", "LIVES: 2", 1}},
        {7, 1, 1, 2, {"SCORE: 0007", "WAVE: 1", "LIVES: 1", 0}},
        {7, 1, 1, 1, {"SCORE: 0007", "WAVE: 1", "LIVES: 1", 0}},
    };
    for (const Case& c : cases) {
        game.score = c.score;
        game.wave = c.wave;
        game.lives = c.lives;
        game.player->multi_shot_timer = c.timer;
        // Drawing without an update keeps the timer and the sprites as they were set.
        game.draw();
        EXPECT_EQ(frame_ref::first_difference(game.screen(), expected(c.shown, {0, 0})), "")
            << c.shown.score << " " << c.shown.wave << " " << c.shown.lives << " timer " << c.timer;
    }
}

TEST_F(PlayingFrameTest, MultiShotBarIsAYellowRoundedStrip) {
    game.player->multi_shot_timer = 450;
    game.draw();
    const kit::Surface& s = game.screen();
    const kit::Color yellow = frame_ref::YELLOW;
    // The bar spans columns 20 to 169 and rows 50 to 55. The yellow samples avoid row 52, where a
    // scanline covers it.
    EXPECT_EQ(s.get_at(21, 53), yellow);   // left end, mid-height
    EXPECT_EQ(s.get_at(169, 53), yellow);  // the 150th column
    EXPECT_NE(s.get_at(170, 53), yellow);
    EXPECT_EQ(s.get_at(90, 50), yellow);  // top row
    EXPECT_EQ(s.get_at(90, 55), yellow);  // bottom row
    EXPECT_NE(s.get_at(90, 49), yellow);
    EXPECT_NE(s.get_at(90, 56), yellow);  // 6 rows high
    EXPECT_NE(s.get_at(20, 50), yellow);  // the corners are rounded off
    EXPECT_NE(s.get_at(169, 55), yellow);
}

TEST_F(PlayingFrameTest, ShakeMovesThePicturesOnlyAndCountsDown) {
    frame();
    frame();
    // A shake triggered by this frame's collisions is drawn in the same frame
    // with its full range, then with one pixel less in each frame after it.
    kit::Random replay = update_only();
    game.trigger_shake(6);
    game.draw();
    bool moved_both_ways = false;
    for (int amount = 6; amount >= 0; --amount) {
        // The first pass was updated and drawn before the loop, with the shake triggered in
        // between; later passes do both here, and the update takes one off the amount.
        if (amount < 6) {
            replay = update_only();
        }
        kit::Point offset{0, 0};
        // At amount 0 draw() takes nothing from the generator, so the replay must not either; the
        // comparison at the end of the pass would notice.
        if (amount > 0) {
            offset.x = replay.randint(-amount, amount);
            offset.y = replay.randint(-amount, amount);
        }
        if (amount < 6) {
            game.draw();
        }
        // Unequal, nonzero offsets are needed at least once, or swapped axes or one offset used
        // for both would go unseen.
        moved_both_ways |= offset.x != 0 && offset.y != 0 && offset.x != offset.y;
        EXPECT_EQ(game.shake_amount, amount);
        EXPECT_EQ(frame_ref::first_difference(game.screen(), expected(start_hud, offset)), "")
            << "shake " << amount << ", offset " << offset.x << "," << offset.y;
        kit::Random after = game.rng();
        EXPECT_EQ(after.random(), replay.random()) << "shake " << amount;
    }
    EXPECT_TRUE(moved_both_ways) << "pick another seed: no frame moved on both axes";
}

TEST_F(PlayingFrameTest, AShakeOfOneStillMovesAndThenStops) {
    kit::Random replay = update_only();
    game.trigger_shake(1);
    game.draw();
    // Values in a braced list are evaluated from left to right, so x is drawn before y, as draw()
    // does it.
    const kit::Point offset{replay.randint(-1, 1), replay.randint(-1, 1)};
    EXPECT_EQ(frame_ref::first_difference(game.screen(), expected(start_hud, offset)), "");
    kit::Random after = game.rng();
    EXPECT_EQ(after.random(), replay.random());
    // Sixty frames of a shake of one: every offset of the range shows on both axes.
    std::set<int> xs, ys;
    for (int k = 0; k < 60; ++k) {
        kit::Random r = update_only();
        // Triggered again in each frame because the next update lowers the amount from 1 to 0.
        game.trigger_shake(1);
        game.draw();
        const kit::Point o{r.randint(-1, 1), r.randint(-1, 1)};
        xs.insert(o.x);
        ys.insert(o.y);
        ASSERT_EQ(frame_ref::first_difference(game.screen(), expected(start_hud, o)), "") << k;
    }
    EXPECT_EQ(xs, (std::set<int>{-1, 0, 1}));
    EXPECT_EQ(ys, (std::set<int>{-1, 0, 1}));
}

TEST_F(PlayingFrameTest, StarsAdvanceByTheirOwnDrawsFirstInTheFrame) {
    // A star about to wrap, so that the frame's first draw is its new column.
    game.starfield.stars[5].y = 599.9;
    game.starfield.stars[5].speed = 1.0;
    std::vector<Star> want = game.starfield.stars;
    // Kept from before the first frame and used once, for star 5's new column: 599.9 + 1.0 passes
    // 600 in that frame.
    kit::Random replay = game.rng();
    for (int k = 0; k < 400; ++k) {
        // Copied anew in each frame, since play may draw further values after the stars and a
        // single running copy would then fall out of step.
        kit::Random at_start = game.rng();
        advance(want, at_start);
        frame();
        expect_same_stars(game.starfield.stars, want);
        if (HasFatalFailure()) {
            FAIL() << "frame " << k;
        }
        if (k == 0) {
            EXPECT_EQ(want[5].y, 0.0);
            EXPECT_EQ(want[5].x, replay.randint(0, 800));
        }
    }
}

TEST_F(GameTest, StarsKeepScrollingBehindTheTitleAndResults) {
    for (GameState state : {STATE_START, STATE_GAMEOVER}) {
        game.state = state;
        // Set again for both states, so that each sees a wrap in its first frame.
        game.starfield.stars[9].y = 599.5;
        game.starfield.stars[9].speed = 1.0;
        std::vector<Star> want = game.starfield.stars;
        // One copy serves all 300 frames, so the stars stay in step only if nothing else on these
        // screens draws from the generator.
        kit::Random replay = game.rng();
        for (int k = 0; k < 300; ++k) {
            advance(want, replay);
            frame();
            expect_same_stars(game.starfield.stars, want);
            if (HasFatalFailure()) {
                FAIL() << "state " << int(state) << ", frame " << k;
            }
        }
        EXPECT_EQ(game.starfield.stars[9].y, 299.0);  // wrapped at once, then 299 frames of 1
    }
}
