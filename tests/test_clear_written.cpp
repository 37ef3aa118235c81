// A frame cleared by clear_written() must hold exactly what one filled whole
// would: the same drawing, frame after frame, on a surface cleared that way
// and on one filled every time, by every call that writes a pixel, with
// shapes hanging off every edge.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "kit/draw.h"
#include "kit/surface.h"

using kit::Color;
using kit::Point;
using kit::Rect;
using kit::Surface;

namespace {

constexpr int W = 61;
constexpr int H = 37;
constexpr Color GROUND{5, 5, 15};

class Frames {
  public:
    explicit Frames(unsigned seed) : rng_(seed) {}

    int between(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }

    Color color() {
        const auto channel = [&] { return static_cast<std::uint8_t>(between(0, 255)); };
        // Alpha at its two ends half the time, as the game's pictures have it.
        const int kind = between(0, 3);
        const std::uint8_t a = kind == 0 ? 0 : kind == 1 ? 255 : channel();
        return {channel(), channel(), channel(), a};
    }

    Point point() { return {between(-8, W + 8), between(-8, H + 8)}; }
    Rect rect() { return {between(-12, W), between(-12, H), between(0, 24), between(0, 16)}; }

    Surface picture() {
        Surface s(between(1, 20), between(1, 12),
                  between(0, 1) ? Surface::Alpha::PerPixel : Surface::Alpha::Opaque);
        for (int y = 0; y < s.height(); ++y) {
            for (int x = 0; x < s.width(); ++x) {
                s.set_at(x, y, color());
            }
        }
        return s;
    }

    // One random drawing call, to be made the same on both surfaces.
    std::function<void(Surface&)> draw() {
        const Color c = color();
        // Now and then the whole surface, as a frame that fills instead.
        switch (between(0, 40) == 0 ? 9 : between(0, 8)) {
            case 0: {
                const Point p = point();
                return [=](Surface& s) { s.set_at(p.x, p.y, c); };
            }
            case 1: {
                const int y = between(-2, H + 1);
                const int x0 = between(-10, W);
                const int x1 = between(x0, W + 10);
                return [=](Surface& s) { s.fill_span(y, x0, x1, c); };
            }
            case 2: {
                const Surface p = picture();
                const Point at{between(-p.width(), W), between(-p.height(), H)};
                return [=](Surface& s) { s.blit(p, at.x, at.y); };
            }
            case 3: {
                const Rect r = rect();
                const int radius = between(0, 6);
                return [=](Surface& s) { kit::draw::fill_rect(s, r, c, radius); };
            }
            case 4: {
                const Point p = point();
                const Point q = point();
                const int width = between(1, 4);
                return [=](Surface& s) { kit::draw::line(s, p, q, c, width); };
            }
            case 5: {
                const Rect r = rect();
                const int width = between(1, 3);
                return [=](Surface& s) { kit::draw::ellipse_outline(s, r, c, width); };
            }
            case 6: {
                const Point p = point();
                const int radius = between(0, 9);
                return [=](Surface& s) { kit::draw::fill_circle(s, p, radius, c); };
            }
            case 7: {
                const Rect r = rect();
                return [=](Surface& s) { kit::draw::fill_ellipse(s, r, c); };
            }
            case 9:
                return [=](Surface& s) { s.fill(c); };
            default: {
                const Rect r = rect();
                const int width = between(1, 3);
                const int radius = between(0, 4);
                return [=](Surface& s) { kit::draw::rect_outline(s, r, c, width, radius); };
            }
        }
    }

  private:
    std::mt19937 rng_;
};

std::string first_difference(const Surface& cleared, const Surface& filled) {
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const std::uint32_t a = cleared.pixels()[y * W + x];
            const std::uint32_t b = filled.pixels()[y * W + x];
            if (a != b) {
                char at[96];
                std::snprintf(at, sizeof at, "(%d, %d): %08x, filled %08x", x, y, a, b);
                return at;
            }
        }
    }
    return "";
}

}  // namespace

TEST(ClearWritten, EveryFrameIsWhatAWholeFillWouldGive) {
    for (const Surface::Alpha alpha : {Surface::Alpha::Opaque, Surface::Alpha::PerPixel}) {
        Frames frames(alpha == Surface::Alpha::Opaque ? 11u : 12u);
        Surface cleared(W, H, alpha);
        Surface filled(W, H, alpha);
        for (int frame = 0; frame < 400; ++frame) {
            cleared.clear_written(GROUND);
            filled.fill(GROUND);
            ASSERT_EQ(first_difference(cleared, filled), "") << "before frame " << frame;
            // Some frames draw nothing, so what the one before drew must go at once.
            const int calls = frames.between(0, 3) == 0 ? 0 : frames.between(1, 12);
            for (int i = 0; i < calls; ++i) {
                const std::function<void(Surface&)> draw = frames.draw();
                draw(cleared);
                draw(filled);
            }
        }
    }
}

// The window's memory holds whatever it held before the game drew there; a
// surface replaced by assignment, as the platform replaces its frame when the
// window's memory moves, and a copy, know nothing of what was written.
TEST(ClearWritten, ASurfaceNewToItIsFilledWhole) {
    std::array<std::uint32_t, W * H> first{};
    std::array<std::uint32_t, W * H> second{};
    first.fill(0x12345678u);
    second.fill(0x9ABCDEF0u);
    const std::uint32_t ground = Surface::word(GROUND);
    const auto all_ground = [&](const Surface& s) {
        for (int i = 0; i < W * H; ++i) {
            if (s.pixels()[i] != ground) {
                return false;
            }
        }
        return true;
    };

    Surface frame = Surface::over(first.data(), W, H);
    frame.clear_written(GROUND);
    EXPECT_TRUE(all_ground(frame)) << "the first clear";

    frame.set_at(3, 4, {255, 0, 0});
    frame = Surface::over(second.data(), W, H);
    frame.clear_written(GROUND);
    EXPECT_TRUE(all_ground(frame)) << "the first clear after the memory moved";

    frame.set_at(5, 6, {0, 255, 0});
    Surface copy = frame;
    copy.pixels()[7 * W + 8] = 0x11111111u;  // unseen, as the window's own memory is
    copy.clear_written(GROUND);
    EXPECT_TRUE(all_ground(copy)) << "a copy's first clear";
}
