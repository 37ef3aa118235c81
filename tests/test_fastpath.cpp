// The optimised blit, rounded rectangles, outlines and frame presentation must
// give exactly the pixels of the plain per-pixel rules they replace. Each rule
// is kept here in its plain form and both are compared over many random
// shapes, including ones hanging off every edge and every alpha case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "kit/draw.h"
#include "kit/platform.h"
#include "kit/surface.h"

using kit::Color;
using kit::Rect;
using kit::Surface;

namespace {

// ---- the plain rules ------------------------------------------------------

std::uint32_t plain_blend(std::uint32_t s, std::uint32_t d, bool dst_alpha) {
    // Pixels are packed words with alpha in the top byte and the three colours at shifts 16, 8 and
    // 0. The colours are not premultiplied.
    const std::uint32_t sa = s >> 24;
    if (sa == 255) {
        return s;
    }
    // Returning d keeps its alpha byte as stored, whereas the formula below would write 255 there
    // for an opaque destination.
    if (sa == 0) {
        return d;
    }
    const std::uint32_t inv = 255 - sa;
    // Adding 127 before dividing by 255 rounds to the nearest value. The two weights sum to 255,
    // so no result exceeds 255 and spills into the next byte. White at alpha 128 over black gives
    // (255 * 128 + 127) / 255 = 128.
    std::uint32_t out = dst_alpha ? (sa + ((d >> 24) * inv + 127) / 255) << 24 : 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const std::uint32_t sc = (s >> shift) & 0xFF;
        const std::uint32_t dc = (d >> shift) & 0xFF;
        out |= ((sc * sa + dc * inv + 127) / 255) << shift;
    }
    return out;
}

// Clips by testing each target pixel, so any offset is allowed, negative ones included. src and
// dst must be different surfaces, or later reads would see pixels already written.
void plain_blit(Surface& dst, const Surface& src, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy) {
        for (int sx = 0; sx < src.width(); ++sx) {
            const int dx = x + sx;
            const int dy = y + sy;
            if (!dst.contains(dx, dy)) {
                continue;
            }
            const std::uint32_t s = src.pixels()[sy * src.width() + sx];
            std::uint32_t& d = dst.pixels()[dy * dst.width() + dx];
            // An opaque source is copied as a whole word. Only the source's kind decides whether
            // to blend; the destination's kind decides how the resulting alpha is formed.
            d = src.has_alpha() ? plain_blend(s, d, dst.has_alpha()) : s;
        }
    }
}

// Right and bottom edges are exclusive. The radius must already be clamped to half the shorter
// side, otherwise the corner centres on opposite sides would cross.
bool plain_inside_rounded(const Rect& r, int radius, int px, int py) {
    if (px < r.x || py < r.y || px >= r.right() || py >= r.bottom()) {
        return false;
    }
    if (radius <= 0) {
        return true;
    }
    const double cx = px + 0.5;
    const double cy = py + 0.5;
    const double left = r.x + radius;
    const double right = r.right() - radius;
    const double top = r.y + radius;
    const double bottom = r.bottom() - radius;
    // Distance from the pixel centre to the rectangle shrunk by the radius, zero alongside it, so
    // only corners are cut. For an 8 x 24 rect at the origin with radius 4, pixel (0, 0) has dx =
    // dy = 3.5 and 24.5 > 16, so it is outside; pixel (3, 0) has 0.25 + 12.25 = 12.5 and is
    // inside.
    const double dx = cx < left ? left - cx : (cx > right ? cx - right : 0.0);
    const double dy = cy < top ? top - cy : (cy > bottom ? cy - bottom : 0.0);
    return dx * dx + dy * dy <= static_cast<double>(radius) * radius;
}

// Negative radii become 0 and large ones half the shorter side, rounded down: 9 x 5 allows at most
// 2. std::clamp needs an upper bound of at least 0, so callers test for an empty rect first.
int plain_clamp_radius(const Rect& r, int radius) {
    return std::clamp(radius, 0, std::min(r.w, r.h) / 2);
}

void plain_fill_rect(Surface& s, Rect r, Color c, int radius) {
    if (r.empty()) {
        return;
    }
    radius = plain_clamp_radius(r, radius);
    // Walking the whole surface instead of the rect makes clipping follow by itself for shapes
    // that hang off an edge.
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            if (plain_inside_rounded(r, radius, x, y)) {
                s.set_at(x, y, c);
            }
        }
    }
}

void plain_rect_outline(Surface& s, Rect r, Color c, int width, int radius) {
    if (r.empty() || width < 1) {
        return;
    }
    radius = plain_clamp_radius(r, radius);
    // When the width uses up the rect, this one has no pixels and the outline becomes a full fill:
    // a side of 10 at width 6 leaves -2, so the right edge lies left of the left one and every
    // pixel tests as outside.
    const Rect inner{r.x + width, r.y + width, r.w - 2 * width, r.h - 2 * width};
    // Taking the width off the radius keeps both arcs on the same centre: radius 10 at width 2
    // puts it at x + 10 and at x + 2 + 8. Once the width reaches the radius, the inner corners are
    // square.
    const int inner_radius = std::max(radius - width, 0);
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            if (plain_inside_rounded(r, radius, x, y) &&
                !plain_inside_rounded(inner, inner_radius, x, y)) {
                s.set_at(x, y, c);
            }
        }
    }
}

// ---- random material --------------------------------------------------------

class Material {
  public:
    // A fixed seed repeats the same cases on each run with a given standard library, so a reported
    // round can be reproduced.
    explicit Material(unsigned seed) : rng_(seed) {}

    // Both ends are included, and a must not exceed b.
    int between(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }

    // Alpha as pictures have it: long transparent and opaque runs with
    // antialiased edges between, and now and then pure noise.
    std::uint8_t alpha_run(int& left, std::uint8_t& current) {
        // The caller keeps left and current between calls; starting left at 0 forces a fresh run
        // on the first one. A drawn length of n covers n + 1 pixels, this one and the next n, so
        // runs are 1 to 13 long.
        if (left-- <= 0) {
            left = between(0, 12);
            const int kind = between(0, 9);
            // Four kinds in ten are transparent, three opaque, and three share one random alpha
            // for the whole run.
            current = kind < 4 ? 0 : kind < 7 ? 255 : static_cast<std::uint8_t>(between(0, 255));
        }
        // About one pixel in sixteen gets an alpha of its own without ending the run, which breaks
        // up otherwise uniform stretches.
        if (between(0, 15) == 0) {
            return static_cast<std::uint8_t>(between(0, 255));
        }
        return current;
    }

    Surface picture(int w, int h, Surface::Alpha alpha) {
        Surface s(w, h, alpha);
        // Declared outside the loops so that a run carries on from the end of one row into the
        // next.
        int left = 0;
        std::uint8_t current = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Braced initialisers are evaluated left to right, so the random draws come in a
                // fixed order: three colours, then alpha.
                const Color c{static_cast<std::uint8_t>(between(0, 255)),
                              static_cast<std::uint8_t>(between(0, 255)),
                              static_cast<std::uint8_t>(between(0, 255)), alpha_run(left, current)};
                s.set_at(x, y, c);
            }
        }
        return s;
    }

    Surface::Alpha alpha_kind() {
        return between(0, 1) ? Surface::Alpha::PerPixel : Surface::Alpha::Opaque;
    }

    Color color() {
        return {
            static_cast<std::uint8_t>(between(0, 255)), static_cast<std::uint8_t>(between(0, 255)),
            static_cast<std::uint8_t>(between(0, 255)), static_cast<std::uint8_t>(between(0, 255))};
    }

  private:
    std::mt19937 rng_;
};

// The first differing pixel, or an empty string when the two are identical.
std::string first_difference(const Surface& a, const Surface& b) {
    // Must come first: the loops below index b with a's bounds.
    if (a.width() != b.width() || a.height() != b.height()) {
        return "sizes differ";
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const std::uint32_t pa = a.pixels()[y * a.width() + x];
            const std::uint32_t pb = b.pixels()[y * b.width() + x];
            // Whole words are compared, so a difference in alpha alone counts too, even on an
            // opaque surface.
            if (pa != pb) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "(%d, %d): %08x, plain %08x", x, y, pa, pb);
                return buf;
            }
        }
    }
    return "";
}

Surface copy_of(const Surface& s) {
    Surface out(s.width(), s.height(),
                s.has_alpha() ? Surface::Alpha::PerPixel : Surface::Alpha::Opaque);
    // Copies the stored words directly, with no conversion on the way. The copy must also have the
    // same alpha kind, because blending depends on it.
    std::copy(s.pixels(), s.pixels() + s.width() * s.height(), out.pixels());
    return out;
}

}  // namespace

TEST(FastPath, BlitMatchesThePlainBlendEverywhere) {
    Material m(7);
    for (int round = 0; round < 3000; ++round) {
        const Surface src = m.picture(m.between(1, 45), m.between(1, 12), m.alpha_kind());
        const Surface dst = m.picture(m.between(1, 40), m.between(1, 20), m.alpha_kind());
        // Anywhere from wholly off the left or top to wholly off the right or bottom.
        const int x = m.between(-src.width() - 2, dst.width() + 2);
        const int y = m.between(-src.height() - 2, dst.height() + 2);
        Surface fast = copy_of(dst);
        fast.blit(src, x, y);
        Surface plain = copy_of(dst);
        plain_blit(plain, src, x, y);
        ASSERT_EQ(first_difference(fast, plain), "")
            << "round " << round << ": " << src.width() << "x" << src.height()
            << (src.has_alpha() ? " alpha" : " opaque") << " onto " << dst.width() << "x"
            << dst.height() << (dst.has_alpha() ? " alpha" : " opaque") << " at " << x << "," << y;
    }
}

TEST(FastPath, BlendEdgeAlphasOfEveryRunLength) {
    // Every source alpha that has a special meaning or sits next to one, in runs
    // of every length up to two groups, at every starting column.
    const std::uint8_t alphas[] = {0, 1, 2, 127, 128, 253, 254, 255};
    for (bool dst_alpha : {false, true}) {
        for (std::uint8_t a : alphas) {
            for (std::uint8_t b : alphas) {
                for (int run = 1; run <= 17; ++run) {
                    Surface src(24, 1, Surface::Alpha::PerPixel);
                    for (int x = 0; x < 24; ++x) {
                        // Runs alternate starting with b: at run 3, columns 0 to 2 take b and 3 to
                        // 5 take a. Looping over all pairs gives each transition in both
                        // directions.
                        src.set_at(x, 0, {200, 100, 30, (x / run) % 2 ? a : b});
                    }
                    // 29 columns let the 24-pixel source end exactly on the last one at offset 5,
                    // while offset -3 cuts three pixels off its left.
                    Surface dst(29, 1,
                                dst_alpha ? Surface::Alpha::PerPixel : Surface::Alpha::Opaque);
                    // A partial alpha makes the blended alpha depend on both sides where the
                    // destination keeps one: 128 over 77 gives 128 + (77 * 127 + 127) / 255 = 166.
                    dst.fill({10, 220, 90, 77});
                    for (int at = -3; at <= 5; ++at) {
                        Surface fast = copy_of(dst);
                        fast.blit(src, at, 0);
                        Surface plain = copy_of(dst);
                        plain_blit(plain, src, at, 0);
                        ASSERT_EQ(first_difference(fast, plain), "")
                            << int(a) << "/" << int(b) << " run " << run << " at " << at;
                    }
                }
            }
        }
    }
}

TEST(FastPath, RoundedRectanglesAndOutlinesMatchThePlainRule) {
    Material m(11);
    for (int round = 0; round < 4000; ++round) {
        // Sizes of zero and below are drawn as well; the fast versions must then leave the surface
        // as untouched as the plain ones do.
        const int w = m.between(-2, 40);
        const int h = m.between(-2, 40);
        const Rect r{m.between(-12, 30), m.between(-12, 30), w, h};
        // Radii and widths past half the size, zero and negative ones included.
        const int radius = m.between(-2, 24);
        const int width = m.between(-1, 14);
        const Color c = m.color();
        const Surface::Alpha kind = m.alpha_kind();
        // A noisy ground exposes a pixel written outside the shape, or a colour blended instead of
        // stored, which a flat one could hide.
        const Surface base = m.picture(32, 28, kind);

        Surface fast = copy_of(base);
        kit::draw::fill_rect(fast, r, c, radius);
        Surface plain = copy_of(base);
        plain_fill_rect(plain, r, c, radius);
        ASSERT_EQ(first_difference(fast, plain), "") << "fill_rect {" << r.x << "," << r.y << ","
                                                     << r.w << "," << r.h << "} radius " << radius;

        // Starts again from the base, so the outline is judged on its own and not on top of the
        // fill.
        fast = copy_of(base);
        kit::draw::rect_outline(fast, r, c, width, radius);
        plain = copy_of(base);
        plain_rect_outline(plain, r, c, width, radius);
        ASSERT_EQ(first_difference(fast, plain), "")
            << "rect_outline {" << r.x << "," << r.y << "," << r.w << "," << r.h << "} width "
            << width << " radius " << radius;
    }
}

TEST(FastPath, ResultsBoxIsUnchanged) {
    // The one large outline of the game, on a surface the size of the screen.
    Surface fast(800, 600);
    Surface plain(800, 600);
    const Rect box{150, 180, 500, 260};
    kit::draw::fill_rect(fast, box, {20, 20, 40}, 10);
    // Drawn after the fill in both versions, since the outline overwrites the fill's outer two
    // pixels.
    kit::draw::rect_outline(fast, box, {240, 240, 240}, 2, 10);
    plain_fill_rect(plain, box, {20, 20, 40}, 10);
    plain_rect_outline(plain, box, {240, 240, 240}, 2, 10);
    EXPECT_EQ(first_difference(fast, plain), "");
}

TEST(FastPath, PresentedFrameIsWhatTheWindowShows) {
    kit::Platform platform("fast path", "org.quarnex.Quarnex", 64, 48);
    Material m(3);
    // One frame of the window's size, one smaller and one larger, all presented to the same 64 x
    // 48 window.
    for (const auto& [w, h] : {std::pair{64, 48}, std::pair{40, 30}, std::pair{80, 60}}) {
        // Any alpha in the frame; the window shows the colour alone.
        const Surface frame = m.picture(w, h, Surface::Alpha::PerPixel);
        platform.present(frame);
        const Surface shown = platform.window_contents();
        ASSERT_EQ(shown.width(), 64);
        ASSERT_EQ(shown.height(), 48);
        // Only the area shared by frame and window is compared, from the top left corner without
        // scaling; what the window holds beyond a smaller frame is not checked.
        for (int y = 0; y < std::min(h, 48); ++y) {
            for (int x = 0; x < std::min(w, 64); ++x) {
                ASSERT_EQ(shown.get_at(x, y), frame.get_at(x, y).with_alpha(255))
                    << w << "x" << h << " at " << x << "," << y;
            }
        }
    }
}
