/*
 * Pins down the integer arithmetic of Rect: how edges and centres derive from position and size,
 * how fractional moves are stored, and when two rects overlap.
 */
#include <gtest/gtest.h>

#include "kit/rect.h"

using kit::Rect;

TEST(Rect, AnchorsUseIntegerHalvesRoundedDown) {
    Rect r{10, 20, 13, 7};
    EXPECT_EQ(r.right(), 23);
    EXPECT_EQ(r.bottom(), 27);
    EXPECT_EQ(r.centerx(), 16);
    EXPECT_EQ(r.centery(), 23);
    r.set_centerx(400);
    r.set_bottom(570);
    EXPECT_EQ(r, (Rect{394, 563, 13, 7}));
    r.set_right(100);
    EXPECT_EQ(r.x, 87);
}

TEST(Rect, FractionalMovesTruncateTowardZero) {
    struct Case {
        int start;
        double delta;
        int stored;
    };
    // The sum is truncated, not the delta: -10 + 4.4 = -5.6 is stored as -5, where cutting the
    // delta to 4 first would give -6. Likewise 3 - 3.5 = -0.5 becomes 0, not -1.
    for (const Case& c : {Case{10, 4.4, 14}, Case{3, -3.5, 0}, Case{0, -0.2, 0}, Case{-1, -0.5, -1},
                          Case{5, 0.99, 5}, Case{-10, 4.4, -5}}) {
        Rect r{c.start, c.start, 1, 1};
        r.move_x(c.delta);
        r.move_y(c.delta);
        EXPECT_EQ(r.x, c.stored) << c.start << " + " << c.delta;
        EXPECT_EQ(r.y, c.stored) << c.start << " + " << c.delta;
    }
}

TEST(Rect, CollisionNeedsASharedPixel) {
    const Rect a{0, 0, 10, 10};
    // Right and bottom are exclusive, so column 9 and row 9 are the last ones inside a.
    EXPECT_TRUE(a.collides({9, 9, 5, 5}));
    EXPECT_FALSE(a.collides({10, 0, 5, 5}));   // touching the right edge
    EXPECT_FALSE(a.collides({0, 10, 5, 5}));   // touching the bottom edge
    EXPECT_FALSE(a.collides({-5, 0, 5, 5}));   // touching the left edge
    EXPECT_FALSE(a.collides({0, -5, 5, 5}));   // touching the top edge
    EXPECT_FALSE(a.collides({-5, -5, 5, 5}));  // touching the top-left corner
    EXPECT_FALSE(a.collides({3, 3, 0, 4}));    // empty rects collide with nothing
    EXPECT_FALSE((Rect{3, 3, 4, 0}).collides(a));
    EXPECT_TRUE(a.collides({2, 2, 1, 1}));  // wholly inside
}
