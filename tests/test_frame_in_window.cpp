// Frames composed straight in the window's memory against the plain way: the
// same drawing on a surface of its own, converted into the window's pixels.
#include <SDL_pixels.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/game.h"
#include "kit/platform.h"
#include "kit/random.h"
#include "kit/window_pixels.h"
#include "tests/frame_reference.h"

using frame_ref::first_difference;
using kit::Surface;

namespace {

// What the plain way shows: the frame converted into a window of `format`
// and read back, as present() does for any surface but frame().
Surface shown_after_conversion(const Surface& frame, std::uint32_t format) {
    std::vector<std::uint32_t> window(static_cast<std::size_t>(frame.width()) * frame.height(),
                                      0xEEEEEEEEu);
    kit::write_pixels(frame, format, window.data(), frame.width() * 4, frame.width(),
                      frame.height());
    return kit::read_pixels(format, window.data(), frame.width() * 4, frame.width(),
                            frame.height());
}

// Opaque ground, then pictures with every kind of alpha blended over it and
// opaque runs covering it: the frame's operations, at places of their own.
void draw_material(Surface& target, std::uint64_t seed) {
    kit::Random rng(seed);
    target.fill({5, 5, 15});
    for (int i = 0; i < 12; ++i) {
        Surface sprite(rng.randint(1, 30), rng.randint(1, 20), Surface::Alpha::PerPixel);
        for (int y = 0; y < sprite.height(); ++y) {
            for (int x = 0; x < sprite.width(); ++x) {
                const auto part = [&] { return static_cast<std::uint8_t>(rng.randint(0, 255)); };
                const std::uint8_t alpha =
                    rng.randint(0, 2) == 0 ? part() : 255 * rng.randint(0, 1);
                sprite.set_at(x, y, {part(), part(), part(), alpha});
            }
        }
        target.blit(sprite, rng.randint(-10, target.width()), rng.randint(-10, target.height()));
        const int y = rng.randint(0, target.height() - 1);
        target.fill_span(y, rng.randint(-5, 40), rng.randint(0, 80), {10, 10, 20});
    }
}

}  // namespace

TEST(FrameInWindow, OnlyTheFramesOwnLayoutOfTheSameSizeComposesInPlace) {
    struct Case {
        std::string what;
        std::uint32_t format;
        int pitch, width, height;
        bool in_place;
    };
    // The frame's words keep red high on the desktop (0xAARRGGBB) and low in
    // the page (0xAABBGGRR, the canvas's bytes R, G, B, A).
    const bool red_high = kit::frame_layout::RED_SHIFT == 16;
    const std::uint32_t own = red_high ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_BGR888;
    const std::uint32_t own_alpha = red_high ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888;
    const std::uint32_t swapped = red_high ? SDL_PIXELFORMAT_BGR888 : SDL_PIXELFORMAT_RGB888;
    const std::uint32_t swapped_alpha =
        red_high ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888;
    const Case cases[] = {
        {"32-bit, no alpha", own, 3200, 800, 600, true},
        {"32-bit with alpha", own_alpha, 3200, 800, 600, true},
        {"red and blue swapped", swapped, 3200, 800, 600, false},
        {"red and blue swapped, alpha", swapped_alpha, 3200, 800, 600, false},
        {"alpha in the low byte", SDL_PIXELFORMAT_RGBA8888, 3200, 800, 600, false},
        {"24-bit", SDL_PIXELFORMAT_RGB24, 2400, 800, 600, false},
        {"16-bit", SDL_PIXELFORMAT_RGB565, 1600, 800, 600, false},
        {"rows padded", own, 3232, 800, 600, false},
        {"narrower", own, 3196, 799, 600, false},
        {"wider", own, 3204, 801, 600, false},
        {"shorter", own, 3200, 800, 599, false},
        {"taller", own, 3200, 800, 601, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::composes_in_place(c.format, c.pitch, c.width, c.height, 800, 600),
                  c.in_place)
            << c.what;
    }
}

// The dummy display's window is 32-bit without alpha, laid out as the
// desktop's frames; the page's are laid out as its canvas, so under Node the
// dummy window gets a converted copy instead.
TEST(FrameInWindow, TheFrameIsTheWindowsOwnMemoryThereAndStaysOneObject) {
    if (kit::frame_pixel_format() != SDL_PIXELFORMAT_ARGB8888) {
        GTEST_SKIP() << "the dummy window is not laid out as this system's frames";
    }
    kit::Platform platform("in place", "org.quarnex.Quarnex", 64, 48);
    Surface& frame = platform.frame();
    EXPECT_EQ(&platform.frame(), &frame);
    ASSERT_EQ(frame.width(), 64);
    ASSERT_EQ(frame.height(), 48);
    EXPECT_FALSE(frame.has_alpha());
    // Drawn, not presented: the window holds it already, no copy made.
    draw_material(frame, 7);
    const Surface copy = frame;
    EXPECT_EQ(first_difference(platform.window_contents(), copy), "");
    // A copy owns its pixels: drawing on it leaves the window alone.
    Surface other = frame;
    other.fill({1, 2, 3});
    EXPECT_EQ(first_difference(platform.window_contents(), copy), "");
}

TEST(FrameInWindow, ShowsWhatTheSameDrawingConvertedShows) {
    kit::Platform platform("in place", "org.quarnex.Quarnex", 64, 48);
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        Surface plain(64, 48);
        draw_material(plain, seed);
        Surface& frame = platform.frame();
        draw_material(frame, seed);
        platform.present(frame);
        const Surface in_place = platform.window_contents();
        EXPECT_EQ(first_difference(in_place, shown_after_conversion(plain, SDL_PIXELFORMAT_RGB888)),
                  "")
            << "seed " << seed;
        // The plain way into the same window: present() converts a surface
        // that is not frame().
        platform.frame().fill({200, 0, 0});
        platform.present(plain);
        EXPECT_EQ(first_difference(platform.window_contents(), in_place), "") << "seed " << seed;
    }
}

// The game's frames, whose pixels the render tests pin, are the window's.
TEST(FrameInWindow, GameFramesAreWhatTheWindowShows) {
    quarnex::Game game{{.seed = 99}};
    const auto check = [&](const std::string& scene) {
        EXPECT_EQ(first_difference(game.platform().window_contents(), game.screen()), "") << scene;
    };
    game.step();
    check("title");
    const std::vector<kit::Event> space{kit::Event::key_down(kit::Key::Space)};
    game.step(space);
    for (int i = 0; i < 30; ++i) {
        game.step(i % 10 == 0 ? space : std::vector<kit::Event>{});
    }
    check("play");
}

// A tiling window manager (i3, say) makes the window another size, and
// floating it again brings it back to its own: SDL hands out a new window
// surface each time, and frees the old. Back at its size, what is drawn on
// the frame is what the window shows. Where the frame is the window's memory
// it is the new surface's, so before it is drawn it holds what the window
// does (the freed surface still held the last drawing), and nothing goes to
// the freed one, which the sanitizer build would stop at. Where the new
// surface lands depends on what the heap holds, so the window goes away and
// back at a few sizes.
TEST(FrameInWindow, FollowsTheWindowSurfaceThatSdlReplaces) {
    const bool in_window = kit::frame_pixel_format() == SDL_PIXELFORMAT_ARGB8888;
    kit::Platform platform("in place", "org.quarnex.Quarnex", 64, 48);
    Surface& frame = platform.frame();
    draw_material(frame, 1);
    platform.present(frame);
    struct Size {
        int width, height;
    };
    std::uint64_t seed = 2;
    for (const Size away : {Size{80, 60}, Size{32, 24}, Size{640, 480}}) {
        SCOPED_TRACE(std::to_string(away.width) + "x" + std::to_string(away.height));
        platform.resize_window(away.width, away.height);
        const Surface shown_away = platform.window_contents();
        ASSERT_EQ(shown_away.width(), away.width);
        ASSERT_EQ(shown_away.height(), away.height);
        platform.resize_window(64, 48);

        Surface& back = platform.frame();
        EXPECT_EQ(&back, &frame);
        if (in_window) {
            ASSERT_EQ(first_difference(platform.window_contents(),
                                       shown_after_conversion(back, SDL_PIXELFORMAT_RGB888)),
                      "");
        }
        Surface plain(64, 48);
        draw_material(plain, seed);
        draw_material(back, seed);
        platform.present(back);
        EXPECT_EQ(first_difference(platform.window_contents(),
                                   shown_after_conversion(plain, SDL_PIXELFORMAT_RGB888)),
                  "");
        ++seed;
    }
}
