#pragma once

// Whole expected frames, composed in the test from the rules of the picture:
// texts come straight from the font (not through the game's draw_text) and are
// placed by positions worked out here, so a wrong anchor or rounding shows.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "kit/draw.h"
#include "kit/font.h"
#include "kit/surface.h"
#include "render/starfield.h"

namespace frame_ref {

// The palette, written out again so that a wrong constant cannot agree with itself.
inline constexpr kit::Color BLACK{5, 5, 15};
inline constexpr kit::Color WHITE{240, 240, 240};
inline constexpr kit::Color GREEN{50, 255, 50};
inline constexpr kit::Color RED{255, 50, 50};
inline constexpr kit::Color BLUE{50, 150, 255};
inline constexpr kit::Color PURPLE{200, 50, 255};
inline constexpr kit::Color YELLOW{255, 230, 50};
inline constexpr kit::Color GRAY{120, 120, 120};
inline constexpr kit::Color CYAN{50, 255, 255};
inline constexpr kit::Color SCANLINE{10, 10, 20};

inline constexpr int WIDTH = 800;
inline constexpr int HEIGHT = 600;

// The fonts the game asks for, found afresh.
struct Fonts {
    kit::Font main = kit::Font::find("Courier New", true, 22);
    kit::Font title = kit::Font::find("Courier New", true, 58);
};

inline kit::Surface blank(kit::Color background = BLACK) {
    kit::Surface s(WIDTH, HEIGHT);
    s.fill(background);
    return s;
}

// Text with its top-left corner at (left, top).
inline void text_at(kit::Surface& s, const kit::Font& font, std::string_view text, kit::Color color,
                    int left, int top) {
    s.blit(font.render(text, color), left, top);
}

// Text centred on (x, y): half the rendered width and height, rounded down,
// left of and above the point.
inline void text_centred(kit::Surface& s, const kit::Font& font, std::string_view text,
                         kit::Color color, int x, int y) {
    const kit::Surface t = font.render(text, color);
    s.blit(t, x - t.width() / 2, y - t.height() / 2);
}

// Each star a size-by-size square in its grey, at its row made whole.
inline void stars(kit::Surface& s, const quarnex::Starfield& field) {
    for (const quarnex::Star& star : field.stars) {
        const auto b = static_cast<std::uint8_t>(star.brightness);
        for (int dy = 0; dy < star.size; ++dy) {
            for (int dx = 0; dx < star.size; ++dx) {
                s.set_at(star.x + dx, static_cast<int>(star.y) + dy, {b, b, b});
            }
        }
    }
}

// Rows 0, 4, ..., 596 across the whole width.
inline void scanlines(kit::Surface& s) {
    for (int y = 0; y < HEIGHT; y += 4) {
        s.fill_span(y, 0, WIDTH, SCANLINE);
    }
}

// The first pixel where the two differ, or "" when they are the same.
inline std::string first_difference(const kit::Surface& got, const kit::Surface& want) {
    if (got.width() != want.width() || got.height() != want.height()) {
        return "sizes differ";
    }
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            const kit::Color g = got.get_at(x, y);
            const kit::Color w = want.get_at(x, y);
            if (g != w) {
                // A stream rather than a chain of string sums, which GCC 12
                // at -O3 mistakes for an overlapping copy.
                std::ostringstream out;
                out << "(" << x << ", " << y << "): got " << int{g.r} << "," << int{g.g} << ","
                    << int{g.b} << "," << int{g.a} << " want " << int{w.r} << "," << int{w.g} << ","
                    << int{w.b} << "," << int{w.a};
                return out.str();
            }
        }
    }
    return "";
}

}  // namespace frame_ref
