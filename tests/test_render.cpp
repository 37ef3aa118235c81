#include <gtest/gtest.h>

#include "objects/constants.h"
#include "render/effects.h"
#include "render/hud.h"
#include "render/starfield.h"

using namespace quarnex;

TEST(Starfield, MakesOneHundredTwentyStarsInRange) {
    kit::Random rng(7);
    Starfield field(rng);
    ASSERT_EQ(field.stars.size(), 120u);
    for (const Star& s : field.stars) {
        EXPECT_GE(s.x, 0);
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
    field.stars.resize(2);
    field.stars[0] = {10, 599.0, 1.0, 2, 200};  // lands exactly on 600: stays
    field.stars[1] = {20, 599.5, 1.0, 1, 150};  // passes 600: wraps to 0
    field.update();
    EXPECT_EQ(field.stars[0].y, 600.0);
    EXPECT_EQ(field.stars[0].x, 10);
    EXPECT_EQ(field.stars[1].y, 0.0);
    EXPECT_EQ(field.stars[1].speed, 1.0);
    EXPECT_EQ(field.stars[1].brightness, 150);
    field.update();
    EXPECT_EQ(field.stars[0].y, 0.0);
}

TEST(Starfield, DrawsSquaresAtTruncatedRowsAndClipsAtTheEdges) {
    kit::Random rng(7);
    Starfield field(rng);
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
        const kit::Color expected = y % 4 == 0 ? SCANLINE_COLOR : WHITE;
        EXPECT_EQ(screen.get_at(0, y), expected) << y;
        EXPECT_EQ(screen.get_at(799, y), expected) << y;
    }
    EXPECT_EQ(screen.get_at(400, 596), SCANLINE_COLOR);
    EXPECT_EQ(screen.get_at(400, 597), WHITE);
}

TEST(Hud, ScoresAreZeroFilledToFourDigits) {
    EXPECT_EQ(four_digits(0), "0000");
    EXPECT_EQ(four_digits(150), "0150");
    EXPECT_EQ(four_digits(9999), "9999");
    EXPECT_EQ(four_digits(123456), "123456");
}
