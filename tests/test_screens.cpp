// The title and results screens: their formatting and where things land.
#include <gtest/gtest.h>

#include <string>

#include "frame_reference.h"
#include "game_fixture.h"
#include "kit/draw.h"
#include "objects/alien.h"
#include "objects/constants.h"
#include "render/effects.h"
#include "render/screens.h"
#include "render/text.h"

using namespace quarnex;

namespace {

constexpr kit::Color BOX_FILL{20, 20, 40};

bool is_scanline_row(int y) {
    return y % 4 == 0;
}

// Every non-scanline pixel of the band is the background: nothing drawn there.
void expect_band_empty(const kit::Surface& screen, int y0, int y1) {
    int drawn = 0;
    for (int y = y0; y < y1; ++y) {
        if (is_scanline_row(y)) {
            continue;
        }
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            drawn += screen.get_at(x, y) != BLACK;
        }
    }
    EXPECT_EQ(drawn, 0) << "rows " << y0 << " to " << y1 - 1;
}

// A game whose sky has no stars, so every background pixel is BLACK and a
// screen can be compared with a reference drawn on plain black.
class ScreensTest : public GameTest {
  protected:
    void SetUp() override { clear_stars(); }
};

}  // namespace

TEST(Accuracy, OneDecimalRoundedHalfToEven) {
    struct Case {
        int hits;
        int shots;
        const char* shown;
    };
    const Case cases[] = {
        {0, 0, "0.0"},    // no shot fired
        {3, 0, "0.0"},    // hits without a shot still read as none
        {1, 3, "33.3"},   //
        {2, 3, "66.7"},   //
        {1, 16, "6.2"},   // 6.25: the tie goes down to the even digit
        {3, 16, "18.8"},  // 18.75: the tie goes up to the even digit
        {1, 8, "12.5"},   //
        {4, 4, "100.0"},  //
        {5, 3, "166.7"},  // more hits than shots is not capped
        {0, 7, "0.0"},    //
        {999, 1000, "99.9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_accuracy(c.hits, c.shots), c.shown) << c.hits << "/" << c.shots;
    }
}

TEST_F(ScreensTest, TitleScreenIsLaidOutAsTheRulesSay) {
    const frame_ref::Fonts fonts;
    struct Case {
        int best;
        const char* shown;
    };
    const Case cases[] = {{0, "BEST: 0000"}, {150, "BEST: 0150"}, {123456, "BEST: 123456"}};
    for (const Case& c : cases) {
        game.high_score = c.best;
        game.state = STATE_START;
        frame();
        // Every text centred on its point; each alien's first frame with its
        // top-left corner at (300, row top), the saucer a red ellipse.
        kit::Surface want = frame_ref::blank();
        frame_ref::text_centred(want, fonts.title, "QUARNEX", frame_ref::GREEN, 400, 140);
        frame_ref::text_centred(want, fonts.main, "VELKOR EDITION", frame_ref::WHITE, 400, 190);
        want.blit(Alien(0, 0, 0).image, 300, 270);
        frame_ref::text_centred(want, fonts.main, "= 30 PTS", frame_ref::WHITE, 440, 285);
        want.blit(Alien(0, 0, 1).image, 300, 310);
        frame_ref::text_centred(want, fonts.main, "= 20 PTS", frame_ref::WHITE, 440, 325);
        want.blit(Alien(0, 0, 2).image, 300, 350);
        frame_ref::text_centred(want, fonts.main, "= 10 PTS", frame_ref::WHITE, 440, 365);
        kit::draw::fill_ellipse(want, {305, 390, 30, 15}, frame_ref::RED);
        frame_ref::text_centred(want, fonts.main, "= ??? PTS", frame_ref::WHITE, 440, 405);
        frame_ref::text_centred(want, fonts.main, "S: SHIELD | M: MULTI-SHOT", frame_ref::CYAN, 400,
                                460);
        frame_ref::text_centred(want, fonts.main, c.shown, frame_ref::YELLOW, 400, 510);
        frame_ref::text_centred(want, fonts.main, "[SPACE] TO START   [Q] TO QUIT", frame_ref::GRAY,
                                400, 555);
        frame_ref::scanlines(want);
        EXPECT_EQ(frame_ref::first_difference(game.screen(), want), "") << c.shown;
    }
}

TEST(DrawText, CentredTextStartsHalfItsSizeRoundedDownFromThePoint) {
    const frame_ref::Fonts fonts;
    // Nine characters of a monospaced face, and a line of odd height: both
    // halves have a fraction to drop.
    const kit::Surface text = fonts.main.render("= ??? PTS", frame_ref::WHITE);
    ASSERT_EQ(text.width() % 2, 1) << "this check needs a text of odd width";
    ASSERT_EQ(text.height() % 2, 1) << "this check needs a font of odd line height";
    struct Case {
        bool center;
        int left, top;  // where the text's box must land for the point (400, 300)
    };
    for (const Case& c : {Case{true, 400 - (text.width() - 1) / 2, 300 - (text.height() - 1) / 2},
                          Case{false, 400, 300}}) {
        kit::Surface got = frame_ref::blank();
        draw_text(got, "= ??? PTS", fonts.main, frame_ref::WHITE, 400, 300, c.center);
        kit::Surface want = frame_ref::blank();
        want.blit(text, c.left, c.top);
        EXPECT_EQ(frame_ref::first_difference(got, want), "") << (c.center ? "centred" : "corner");
    }
}

TEST_F(ScreensTest, TitleAndResultsNeverShakeYetTheOffsetsAreDrawn) {
    for (GameState state : {STATE_START, STATE_GAMEOVER}) {
        game.state = state;
        game.shake_amount = 0;
        game.draw();
        const kit::Surface still = game.screen();
        game.shake_amount = 7;
        kit::Random replay = game.rng();
        game.draw();
        EXPECT_EQ(frame_ref::first_difference(game.screen(), still), "") << int(state);
        // Two draws from the range, made in every state.
        replay.randint(-7, 7);
        replay.randint(-7, 7);
        kit::Random after = game.rng();
        EXPECT_EQ(after.random(), replay.random()) << int(state);
    }
}

TEST_F(ScreensTest, TitleSaucerIsARedEllipseInItsBox) {
    game.state = STATE_START;
    frame();
    const kit::Surface& s = game.screen();
    // Inscribed in x 305..334, y 390..404: red at the middle, black just outside.
    EXPECT_EQ(s.get_at(320, 397), RED);
    EXPECT_EQ(s.get_at(306, 397), RED);
    EXPECT_EQ(s.get_at(333, 397), RED);
    EXPECT_EQ(s.get_at(320, 391), RED);
    EXPECT_EQ(s.get_at(320, 403), RED);
    EXPECT_EQ(s.get_at(304, 397), BLACK);
    EXPECT_EQ(s.get_at(335, 397), BLACK);
    EXPECT_EQ(s.get_at(320, 389), BLACK);
    EXPECT_EQ(s.get_at(320, 405), BLACK);
    EXPECT_EQ(s.get_at(306, 391), BLACK);  // the box's corner lies outside the ellipse
}

TEST_F(ScreensTest, TitleShowsNoHudAndNoSprites) {
    game.state = STATE_START;
    game.score = 4321;
    frame();
    // The score and lives would sit at row 20 and the formation, already built
    // for wave 1, starts at row 72; the table's rows are covered above.
    expect_band_empty(game.screen(), 0, 100);
}

TEST_F(ScreensTest, ResultsBoxIsFilledThenOutlined) {
    game.state = STATE_GAMEOVER;
    frame();
    const kit::Surface& s = game.screen();
    // Outline: two pixels along the inside of x 150..649, y 180..439.
    for (int x : {150, 151, 648, 649}) {
        EXPECT_EQ(s.get_at(x, 301), WHITE) << x;
    }
    for (int y : {181, 438, 439}) {  // row 180 is a scanline
        EXPECT_EQ(s.get_at(400, y), WHITE) << y;
    }
    // Just inside the outline, the fill.
    EXPECT_EQ(s.get_at(152, 301), BOX_FILL);
    EXPECT_EQ(s.get_at(647, 301), BOX_FILL);
    EXPECT_EQ(s.get_at(400, 182), BOX_FILL);
    EXPECT_EQ(s.get_at(400, 437), BOX_FILL);
    EXPECT_EQ(s.get_at(400, 410), BOX_FILL);
    EXPECT_EQ(s.get_at(620, 201), BOX_FILL);
    // Outside the box.
    EXPECT_EQ(s.get_at(149, 301), BLACK);
    EXPECT_EQ(s.get_at(650, 301), BLACK);
    EXPECT_EQ(s.get_at(400, 179), BLACK);
    EXPECT_EQ(s.get_at(400, 441), BLACK);
    // The corners are rounded away.
    EXPECT_EQ(s.get_at(151, 181), BLACK);
    EXPECT_EQ(s.get_at(648, 181), BLACK);
    EXPECT_EQ(s.get_at(151, 438), BLACK);
    EXPECT_EQ(s.get_at(648, 438), BLACK);
}

TEST_F(ScreensTest, ResultsScreenIsLaidOutAsTheRulesSay) {
    const frame_ref::Fonts fonts;
    struct Case {
        int score, wave, ufos, hits, shots;
        const char* values[4];
    };
    const Case cases[] = {
        // Lost in the first wave without firing: nothing cleared, 0.0%.
        {0, 1, 0, 0, 0, {"0", "0", "0", "0.0%"}},
        {12345, 4, 2, 1, 16, {"12345", "3", "2", "6.2%"}},
        {150, 2, 1, 5, 3, {"150", "1", "1", "166.7%"}},
        {90, 3, 0, 1, 1, {"90", "2", "0", "100.0%"}},
        // Whole numbers are plain, however long.
        {1234567, 12, 10, 2, 3, {"1234567", "11", "10", "66.7%"}},
    };
    const char* labels[] = {"FINAL SCORE:", "WAVES CLEARED:", "UFOs SMASHED:", "ACCURACY:"};
    const kit::Color colors[] = {frame_ref::YELLOW, frame_ref::WHITE, frame_ref::RED,
                                 frame_ref::GREEN};
    const int rows[] = {220, 265, 310, 355};
    for (const Case& c : cases) {
        game.state = STATE_GAMEOVER;
        game.score = c.score;
        game.wave = c.wave;
        game.ufos_destroyed = c.ufos;
        game.total_hits = c.hits;
        game.total_shots = c.shots;
        frame();
        kit::Surface want = frame_ref::blank();
        frame_ref::text_centred(want, fonts.title, "MISSION OVER", frame_ref::RED, 400, 120);
        kit::draw::fill_rect(want, {150, 180, 500, 260}, BOX_FILL, 10);
        kit::draw::rect_outline(want, {150, 180, 500, 260}, frame_ref::WHITE, 2, 10);
        for (int i = 0; i < 4; ++i) {
            frame_ref::text_at(want, fonts.main, labels[i], frame_ref::WHITE, 190, rows[i]);
            frame_ref::text_at(want, fonts.main, c.values[i], colors[i], 500, rows[i]);
        }
        frame_ref::text_centred(want, fonts.main, "PRESS [R] FOR MENU  |  [Q] TO QUIT",
                                frame_ref::GREEN, 400, 500);
        frame_ref::scanlines(want);
        EXPECT_EQ(frame_ref::first_difference(game.screen(), want), "")
            << c.values[0] << " " << c.values[1] << " " << c.values[2] << " " << c.values[3];
    }
}

TEST_F(ScreensTest, ResultsShowNoHudAndNoSprites) {
    game.state = STATE_GAMEOVER;
    game.lives = 0;
    frame();
    // The score and lives would sit at row 20; the cannon, bunkers and the
    // wave line lie below the footer.
    expect_band_empty(game.screen(), 0, 80);
    expect_band_empty(game.screen(), 520, SCREEN_HEIGHT);
}

TEST_F(ScreensTest, ScanlinesCrossTheScreenTexts) {
    struct Case {
        quarnex::GameState state;
        int text_row;  // a scanline row through a title's middle
    };
    for (const Case c : {Case{STATE_START, 140}, Case{STATE_GAMEOVER, 120}}) {
        game.state = c.state;
        frame();
        const kit::Surface& s = game.screen();
        int text_below = 0;
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            ASSERT_EQ(s.get_at(x, c.text_row), frame_ref::SCANLINE) << x;
            text_below += s.get_at(x, c.text_row + 1) != BLACK;
        }
        EXPECT_GT(text_below, 0) << "the title should show on the row under the scanline";
    }
}
