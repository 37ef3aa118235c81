// The title and results screens: their formatting and where things land.
#include <gtest/gtest.h>

#include <string>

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

// Every pixel of the band [x0, x1) x [y0, y1), scanline rows aside, must match
// the reference. The reference must hold something other than the background
// there, so that an empty screen cannot pass.
void expect_band_matches(const kit::Surface& screen, const kit::Surface& ref, kit::Color background,
                         int x0, int x1, int y0, int y1) {
    int mismatches = 0;
    int drawn = 0;
    int first_x = -1;
    int first_y = -1;
    for (int y = y0; y < y1; ++y) {
        if (is_scanline_row(y)) {
            continue;
        }
        for (int x = x0; x < x1; ++x) {
            const kit::Color want = ref.get_at(x, y);
            if (want != background) {
                ++drawn;
            }
            if (screen.get_at(x, y) != want && mismatches++ == 0) {
                first_x = x;
                first_y = y;
            }
        }
    }
    EXPECT_GT(drawn, 0) << "reference band is empty";
    EXPECT_EQ(mismatches, 0) << "first mismatch at (" << first_x << ", " << first_y << ")";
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
    void SetUp() override { game.starfield.stars.clear(); }

    kit::Surface blank(kit::Color background = BLACK) const {
        kit::Surface s(SCREEN_WIDTH, SCREEN_HEIGHT);
        s.fill(background);
        return s;
    }
    const kit::Font& main_font() const { return *game.font_main; }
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

TEST_F(ScreensTest, TitleScoreTablePlacesEachPictureAndValue) {
    game.state = STATE_START;
    frame();
    const kit::Surface& screen = game.screen();

    // Each row on its own: the picture with its top-left at (300, top) and the
    // value line centred 40 right of the middle, 15 below the top.
    const char* values[] = {"= 30 PTS", "= 20 PTS", "= 10 PTS", "= ??? PTS"};
    for (int i = 0; i < 4; ++i) {
        const int top = 270 + 40 * i;
        kit::Surface ref = blank();
        if (i < 3) {
            ref.blit(Alien(0, 0, i).image, 300, top);
        } else {
            kit::draw::fill_ellipse(ref, {305, 390, 30, 15}, RED);
        }
        draw_text(ref, values[i], main_font(), WHITE, 440, top + 15);
        SCOPED_TRACE("row " + std::to_string(i));
        expect_band_matches(screen, ref, BLACK, 0, SCREEN_WIDTH, top - 2, top + 36);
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

TEST_F(ScreensTest, TitleBestScoreIsZeroFilledToFourDigits) {
    struct Case {
        int best;
        const char* shown;
    };
    const Case cases[] = {{0, "BEST: 0000"}, {150, "BEST: 0150"}, {123456, "BEST: 123456"}};
    for (const Case& c : cases) {
        game.high_score = c.best;
        game.state = STATE_START;
        frame();
        kit::Surface ref = blank();
        draw_text(ref, c.shown, main_font(), YELLOW, 400, 510);
        SCOPED_TRACE(c.shown);
        // Clear of the legend above (460) and the key prompt below (555).
        expect_band_matches(game.screen(), ref, BLACK, 0, SCREEN_WIDTH, 490, 531);
    }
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

TEST_F(ScreensTest, ResultsRowsShowLabelsAndValues) {
    struct Case {
        int score, wave, ufos, hits, shots;
        const char* values[4];
    };
    const Case cases[] = {
        // Lost in the first wave without firing: nothing cleared, 0.0%.
        {0, 1, 0, 0, 0, {"0", "0", "0", "0.0%"}},
        {12345, 4, 2, 1, 16, {"12345", "3", "2", "6.2%"}},
        {150, 2, 1, 5, 3, {"150", "1", "1", "166.7%"}},
        // Whole numbers are plain, however long.
        {1234567, 12, 10, 2, 3, {"1234567", "11", "10", "66.7%"}},
    };
    const char* labels[] = {"FINAL SCORE:", "WAVES CLEARED:", "UFOs SMASHED:", "ACCURACY:"};
    const kit::Color colors[] = {YELLOW, WHITE, RED, GREEN};
    for (const Case& c : cases) {
        game.state = STATE_GAMEOVER;
        game.score = c.score;
        game.wave = c.wave;
        game.ufos_destroyed = c.ufos;
        game.total_hits = c.hits;
        game.total_shots = c.shots;
        frame();
        for (int i = 0; i < 4; ++i) {
            const int y = 220 + 45 * i;
            kit::Surface ref = blank(BOX_FILL);
            draw_text(ref, labels[i], main_font(), WHITE, 190, y, false);
            draw_text(ref, c.values[i], main_font(), colors[i], 500, y, false);
            SCOPED_TRACE(std::string(labels[i]) + " " + c.values[i]);
            // Inside the outline, from just above the row to just above the next.
            expect_band_matches(game.screen(), ref, BOX_FILL, 152, 648, y - 3, y + 40);
        }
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
            ASSERT_EQ(s.get_at(x, c.text_row), SCANLINE_COLOR) << x;
            text_below += s.get_at(x, c.text_row + 1) != BLACK;
        }
        EXPECT_GT(text_below, 0) << "the title should show on the row under the scanline";
    }
}
