/*
 * Checks that the random generator repeats itself from a seed and keeps to its ranges, and that
 * fonts fall back to an existing face and render text with a transparent ground.
 */
#include <gtest/gtest.h>

#include <set>

#include "kit/font.h"
#include "kit/random.h"

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    kit::Random a(42), b(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const double f = a.random();
        EXPECT_EQ(f, b.random());
        EXPECT_GE(f, 0.0);
        EXPECT_LT(f, 1.0);
        const int n = a.randint(2, 6);
        // The second generator makes the same calls in the same order, its results unused, so that
        // the next round's comparison of random() finds both at the same point of the sequence.
        b.randint(2, 6);
        EXPECT_GE(n, 2);
        EXPECT_LE(n, 6);
        seen.insert(n);
        const double u = a.uniform(-5, 5);
        b.uniform(-5, 5);
        EXPECT_GE(u, -5.0);
        EXPECT_LE(u, 5.0);
    }
    EXPECT_EQ(seen.size(), 5u);  // both ends are reached
}

TEST(Font, FindsAFaceForMissingFamiliesAndRendersTransparentText) {
    const kit::Font hud = kit::Font::find("Courier New", true, 22);
    const kit::Font missing = kit::Font::find("No Such Family Anywhere", true, 22);
    EXPECT_FALSE(missing.path().empty());
    const kit::Surface text = hud.render("SCORE: 0000", {240, 240, 240});
    ASSERT_GT(text.width(), 50);
    EXPECT_TRUE(text.has_alpha());
    int opaque = 0, clear = 0, partial = 0;
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x) {
            const auto c = text.get_at(x, y);
            opaque += c.a == 255;
            clear += c.a == 0;
            partial += c.a > 0 && c.a < 255;
            if (c.a > 0) {
                // Edges fade in alpha alone: even a faint pixel keeps the full text colour,
                // unmixed with any background.
                EXPECT_EQ(c.r, 240);
            }
        }
    EXPECT_GT(opaque, 0);
    EXPECT_GT(clear, 0);
    EXPECT_GT(partial, 0);  // antialiased edges
}
