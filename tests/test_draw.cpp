#include <gtest/gtest.h>

#include <array>

#include "kit/draw.h"
#include "kit/font.h"

using kit::Color;
using kit::Surface;
namespace draw = kit::draw;

namespace {

constexpr Color kGlow{100, 255, 100, 100};
constexpr Color kBase{10, 20, 30, 255};

int count(const Surface& s, Color c) {
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            n += s.get_at(x, y) == c;
    return n;
}

}  // namespace

TEST(Surface, PerPixelAlphaStartsTransparentAndOpaqueForcesAlpha) {
    Surface clear(4, 4, Surface::Alpha::PerPixel);
    EXPECT_EQ(clear.get_at(3, 3), (Color{0, 0, 0, 0}));
    Surface opaque(4, 4);
    opaque.set_at(1, 1, kGlow);
    EXPECT_EQ(opaque.get_at(1, 1), kGlow.with_alpha(255));
}

// Every primitive must store its colour, alpha included, without blending with
// what lies beneath: the pictures are built on that.
TEST(Draw, PrimitivesStoreAlphaWithoutBlending) {
    using Painter = void (*)(Surface&);
    const std::array<std::pair<const char*, Painter>, 8> painters{{
        {"fill_rect",
         [](Surface& s) {
             draw::fill_rect(s, {2, 2, 10, 10}, kGlow);
         }},
        {"rounded",
         [](Surface& s) {
             draw::fill_rect(s, {2, 2, 10, 10}, kGlow, 4);
         }},
        {"outline",
         [](Surface& s) {
             draw::rect_outline(s, {2, 2, 12, 12}, kGlow, 2, 3);
         }},
        {"circle",
         [](Surface& s) {
             draw::fill_circle(s, {8, 8}, 3, kGlow);
         }},
        {"ellipse",
         [](Surface& s) {
             draw::fill_ellipse(s, {2, 2, 14, 8}, kGlow);
         }},
        {"ellipse_outline",
         [](Surface& s) {
             draw::ellipse_outline(s, {0, 0, 16, 12}, kGlow, 2);
         }},
        {"line",
         [](Surface& s) {
             draw::line(s, {2, 2}, {12, 14}, kGlow, 3);
         }},
        {"polygon",
         [](Surface& s) {
             const std::array<kit::PointF, 3> tri{{{2.5, 2.5}, {14.2, 3.0}, {8.0, 13.7}}};
             draw::polygon_outline(s, tri, kGlow, 2);
         }},
    }};
    for (const auto& [name, paint] : painters) {
        Surface s(16, 16, Surface::Alpha::PerPixel);
        s.fill(kBase);
        paint(s);
        const int painted = count(s, kGlow);
        EXPECT_GT(painted, 0) << name;
        EXPECT_EQ(painted + count(s, kBase), 16 * 16) << name << " blended somewhere";
    }
}

TEST(Draw, RectanglesAndCornersCoverTheExpectedPixels) {
    Surface s(20, 20, Surface::Alpha::PerPixel);
    draw::fill_rect(s, {2, 3, 5, 4}, kBase);
    EXPECT_EQ(count(s, kBase), 20);
    EXPECT_EQ(s.get_at(6, 6), kBase);
    EXPECT_EQ(s.get_at(7, 6).a, 0);

    Surface r(20, 20, Surface::Alpha::PerPixel);
    draw::fill_rect(r, {0, 0, 8, 24}, kBase, 4);  // a capsule: both ends round
    EXPECT_EQ(r.get_at(0, 0).a, 0);
    EXPECT_EQ(r.get_at(7, 0).a, 0);
    EXPECT_EQ(r.get_at(3, 0), kBase);
    EXPECT_EQ(r.get_at(0, 10), kBase);
}

TEST(Draw, OutlineLeavesTheInsideUntouched) {
    Surface s(30, 30, Surface::Alpha::PerPixel);
    draw::rect_outline(s, {5, 5, 20, 20}, kBase, 2, 0);
    EXPECT_EQ(s.get_at(5, 5), kBase);
    EXPECT_EQ(s.get_at(6, 15), kBase);
    EXPECT_EQ(s.get_at(7, 15).a, 0);
    EXPECT_EQ(s.get_at(24, 24), kBase);
    EXPECT_EQ(count(s, kBase), 20 * 20 - 16 * 16);
}

TEST(Draw, EllipseStaysInsideItsRectAndReachesEachSide) {
    Surface s(40, 40, Surface::Alpha::PerPixel);
    const kit::Rect box{5, 8, 26, 18};
    draw::fill_ellipse(s, box, kBase);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (s.get_at(x, y) == kBase) {
                EXPECT_TRUE(box.collides({x, y, 1, 1})) << x << "," << y;
            }
    EXPECT_EQ(s.get_at(5, 16), kBase);   // left end
    EXPECT_EQ(s.get_at(30, 16), kBase);  // right end
    EXPECT_EQ(s.get_at(17, 8), kBase);   // top
    EXPECT_EQ(s.get_at(17, 25), kBase);  // bottom
    EXPECT_EQ(s.get_at(5, 8).a, 0);      // corners stay clear
}

TEST(Draw, EllipseOutlineIsTwoPixelsThickAllRound) {
    // 16 x 12 at width 2: the outer ellipse has half-axes 8 and 6, the inner one
    // 6 and 4, both around (8, 6), tested at pixel centres. Down column 8 the
    // centres at 0.5 and 1.5 lie between the two, 2.5 already inside the inner
    // one ((0.5 / 6)^2 + (3.5 / 4)^2 = 0.77); across row 6 the same holds for
    // x 0 and 1 against 2 ((5.5 / 6)^2 + (0.5 / 4)^2 = 0.86).
    Surface s(16, 12, Surface::Alpha::PerPixel);
    draw::ellipse_outline(s, {0, 0, 16, 12}, kBase, 2);
    for (int y = 0; y < 12; ++y) {
        const bool ring = y <= 1 || y >= 10;
        EXPECT_EQ(s.get_at(8, y).a, ring ? 255 : 0) << "column 8, row " << y;
    }
    for (int x = 0; x < 16; ++x) {
        const bool ring = x <= 1 || x >= 14;
        EXPECT_EQ(s.get_at(x, 6).a, ring ? 255 : 0) << "row 6, column " << x;
    }
}

TEST(Draw, PolygonOutlineClosesBackToItsFirstVertex) {
    // A right triangle with its closing edge, from (2, 12) back to (2, 2), down
    // column 2; (5, 5) is 3 px or more from every edge.
    Surface s(16, 16, Surface::Alpha::PerPixel);
    const std::array<kit::PointF, 3> tri{{{2, 2}, {12, 2}, {2, 12}}};
    draw::polygon_outline(s, tri, kBase, 1);
    for (int y = 2; y <= 12; ++y) {
        EXPECT_EQ(s.get_at(2, y), kBase) << "row " << y;
    }
    EXPECT_EQ(s.get_at(7, 2), kBase);
    EXPECT_EQ(s.get_at(7, 7), kBase);  // on the slanted edge
    EXPECT_EQ(s.get_at(5, 5).a, 0);
}

TEST(Draw, LineWidthsAndClipping) {
    Surface s(10, 10, Surface::Alpha::PerPixel);
    draw::line(s, {0, 4}, {20, 4}, kBase, 1);  // runs past the edge: clipped
    EXPECT_EQ(count(s, kBase), 10);
    Surface t(10, 10, Surface::Alpha::PerPixel);
    draw::line(t, {5, 1}, {5, 8}, kBase, 3);
    for (int y = 1; y <= 8; ++y) {
        EXPECT_EQ(t.get_at(4, y), kBase);
        EXPECT_EQ(t.get_at(6, y), kBase);
        EXPECT_EQ(t.get_at(7, y).a, 0);
    }
    Surface u(10, 10, Surface::Alpha::PerPixel);
    draw::line(u, {0, 5}, {9, 5}, kBase, 2);  // even widths cover exactly w rows
    EXPECT_EQ(count(u, kBase), 20);
}

TEST(Draw, HorizontalFastPathMatchesTheGeneralRule) {
    // A two-point closed outline goes through the general distance rule.
    Surface fast(30, 5, Surface::Alpha::PerPixel);
    draw::line(fast, {3, 2}, {25, 2}, kBase, 1);
    Surface general(30, 5, Surface::Alpha::PerPixel);
    const std::array<kit::PointF, 2> seg{{{3, 2}, {25, 2}}};
    draw::polygon_outline(general, seg, kBase, 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 30; ++x)
            EXPECT_EQ(fast.get_at(x, y), general.get_at(x, y));
}

TEST(Blit, BlendsPerPixelAlphaCopiesOpaqueAndClips) {
    Surface dst(4, 4);
    dst.fill({0, 0, 0});
    Surface half(2, 2, Surface::Alpha::PerPixel);
    half.fill({255, 255, 255, 128});
    dst.blit(half, -1, -1);  // only one pixel lands
    EXPECT_EQ(dst.get_at(0, 0), (Color{128, 128, 128, 255}));
    EXPECT_EQ(dst.get_at(1, 1), (Color{0, 0, 0, 255}));
    Surface solid(2, 2);
    solid.fill({9, 9, 9});
    dst.blit(solid, 3, 3);
    EXPECT_EQ(dst.get_at(3, 3), (Color{9, 9, 9, 255}));
    Surface clear(2, 2, Surface::Alpha::PerPixel);
    dst.blit(clear, 0, 0);
    EXPECT_EQ(dst.get_at(0, 0), (Color{128, 128, 128, 255}));
}

TEST(Rotate, SizesFollowTheBoundingBoxOfTheTurnedPicture) {
    const Surface shot(12, 24, Surface::Alpha::PerPixel);
    struct Case {
        double degrees;
        int w, h;
    };
    // 60 degrees: 6 + 20.78 wide and 10.39 + 12 high, each truncated.
    for (const Case& c : {Case{20, 19, 26}, Case{-20, 19, 26}, Case{0, 12, 24}, Case{90, 24, 12},
                          Case{45, 25, 25}, Case{60, 26, 22}, Case{-60, 26, 22}}) {
        const Surface r = kit::rotate(shot, c.degrees);
        EXPECT_EQ(r.width(), c.w) << c.degrees;
        EXPECT_EQ(r.height(), c.h) << c.degrees;
        EXPECT_TRUE(r.has_alpha());
    }
}

TEST(Rotate, PositiveAnglesTurnCounterClockwiseOnScreen) {
    Surface s(9, 9, Surface::Alpha::PerPixel);
    draw::fill_rect(s, {4, 0, 1, 2}, kBase);  // a mark at the top centre
    const Surface r = kit::rotate(s, 90);
    EXPECT_EQ(r.get_at(0, 4), kBase);  // the top went to the left
    EXPECT_EQ(r.get_at(8, 4).a, 0);
    EXPECT_EQ(r.get_at(4, 0).a, 0);
    EXPECT_EQ(r.get_at(0, 0).a, 0);  // the background stays transparent
}

TEST(Draw, SmallCirclesAreRoundByHandCount) {
    // A pixel belongs to a circle of radius r when dx^2 + dy^2 <= r^2 + r, which
    // keeps small circles round: rows of 5, 5, 5, 3, 3 for radius 2 and of
    // 7, 7, 7, 5, 5, 3, 3 for radius 3.
    struct Case {
        int radius, pixels;
    };
    for (const Case& c : {Case{2, 21}, Case{3, 37}, Case{0, 1}}) {
        Surface s(12, 12, Surface::Alpha::PerPixel);
        draw::fill_circle(s, {6, 6}, c.radius, kBase);
        EXPECT_EQ(count(s, kBase), c.pixels) << "radius " << c.radius;
        EXPECT_EQ(s.get_at(6 + c.radius, 6), kBase);
        EXPECT_EQ(s.get_at(6 + c.radius + 1, 6).a, 0);
    }
}

TEST(Text, RendersInTheColourAskedFor) {
    const kit::Font font = kit::Font::find("Courier New", true, 22);
    for (const Color c : {Color{255, 50, 50}, Color{50, 150, 255}, Color{200, 50, 255}}) {
        const Surface text = font.render("WAVE: 12", c);
        int seen = 0;
        for (int y = 0; y < text.height(); ++y)
            for (int x = 0; x < text.width(); ++x) {
                const Color p = text.get_at(x, y);
                if (p.a > 0) {
                    ++seen;
                    ASSERT_EQ(p.with_alpha(255), c) << x << "," << y;
                }
            }
        EXPECT_GT(seen, 50);
    }
}
