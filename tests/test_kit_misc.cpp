/*
 * Tests the kit's random numbers, its font lookup and text rendering, and surfaces laid over
 * memory that something else allocated. Two generators with one seed are run in lockstep, so what
 * is drawn from one has to be drawn from the other as well. Rendered text is judged first by its
 * alpha values, then against SDL_ttf's own output for the same face and size. The surface test
 * takes one block of pixels through a move, a blit and a copy, while a weak pointer watches for
 * the moment it is freed.
 */
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "kit/font.h"
#include "kit/random.h"
#include "kit/surface.h"

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    kit::Random a(42), b(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const double f = a.random();
        EXPECT_EQ(f, b.random());
        EXPECT_GE(f, 0.0);
        EXPECT_LT(f, 1.0);
        const int n = a.randint(2, 6);
        // The result is dropped but the draw is needed: if b skipped it, the two sequences would
        // part and the comparison in the next round would fail.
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
    // A family that does not exist still has to resolve to a font file, so a caller can render
    // without checking the lookup.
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
            // Colour is checked only where something shows. Antialiasing has to vary the alpha
            // alone and leave the red at 240, or the edges would show a fringe.
            if (c.a > 0) {
                EXPECT_EQ(c.r, 240);
            }
        }
    EXPECT_GT(opaque, 0);
    EXPECT_GT(clear, 0);
    EXPECT_GT(partial, 0);  // antialiased edges
}

// A picture in memory another library made (as the font renderer's texts
// are), its rows wider than the picture: only the picture is read, drawn and
// copied, and the memory lives as long as a surface does.
TEST(HeldSurface, ReadsItsRowsAtTheirStrideAndKeepsItsMemoryAlive) {
    constexpr int kWidth = 3;
    constexpr int kHeight = 4;
    // Counted in pixels, not bytes: three of the picture and four of padding make a row, 28 words
    // in all.
    constexpr int kStride = 7;
    const kit::Color padding{255, 0, 0};  // opaque: it would show wherever it was read
    auto memory = std::make_shared<std::vector<std::uint32_t>>(kStride * kHeight,
                                                               kit::Surface::word(padding));
    // Red tells the column and green the row, so a pixel read from the wrong place shows up: (2,
    // 3) is 20, 30, 200. Column 1 is fully transparent, to test blending.
    const auto picture = [](int x, int y) {
        return kit::Color{static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(10 * y), 200,
                          static_cast<std::uint8_t>(x == 1 ? 0 : 255)};
    };
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            (*memory)[y * kStride + x] = kit::Surface::word(picture(x, y));
        }
    }
    // Watches the memory without owning it. Once `memory` is reset below, only the surface can be
    // keeping it alive.
    const std::weak_ptr<std::vector<std::uint32_t>> alive = memory;
    kit::Surface held = kit::Surface::held(memory->data(), kWidth, kHeight, kStride, memory);
    memory.reset();

    kit::Surface moved = std::move(held);
    // Fatal, because the reads that follow would touch freed memory.
    ASSERT_FALSE(alive.expired()) << "moving the surface let its memory go";
    const kit::Color ground{0, 0, 0};
    kit::Surface target(8, 8);
    target.fill(ground);
    target.blit(moved, 2, 1);
    const kit::Surface copy = moved;
    // The copy packs its rows, 3 pixels apart instead of 7, so the padding is not carried over.
    EXPECT_EQ(copy.stride(), kWidth);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 2 + kWidth && y >= 1 && y < 1 + kHeight;
            // Target (4, 2) shows picture (2, 1), while target column 3 is the transparent column
            // and keeps the ground.
            const kit::Color want = inside && x - 2 != 1 ? picture(x - 2, y - 1).with_alpha(255)
                                                         : ground.with_alpha(255);
            EXPECT_EQ(target.get_at(x, y), want) << x << ", " << y;
        }
    }
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            EXPECT_EQ(moved.get_at(x, y), picture(x, y)) << x << ", " << y;
            EXPECT_EQ(copy.get_at(x, y), picture(x, y)) << "the copy, " << x << ", " << y;
        }
    }
    // The copy still exists here, so the memory can only expire if the copy has pixels of its own.
    moved = kit::Surface();
    EXPECT_TRUE(alive.expired()) << "the memory outlived every surface over it";
}

// A text as the game gets it is SDL_ttf's own rendering, pixel for pixel,
// whether it is held over SDL_ttf's rows or converted into a picture.
TEST(Font, RendersWhatTheFontRendererDoes) {
    const kit::Font font = kit::Font::find("Courier New", true, 22);
    const kit::Color color{240, 230, 50};
    const char* text = "SCORE: 0123";
    const kit::Surface got = font.render(text, color);
    TTF_Font* own = TTF_OpenFont(font.path().c_str(), 22);
    ASSERT_NE(own, nullptr) << TTF_GetError();
    // As the game's font: a face without a bold cut is made bold.
    if (font.bold() && (TTF_GetFontStyle(own) & TTF_STYLE_BOLD) == 0) {
        TTF_SetFontStyle(own, TTF_STYLE_BOLD);
    }
    SDL_Surface* want = TTF_RenderUTF8_Blended(own, text, {color.r, color.g, color.b, 255});
    ASSERT_NE(want, nullptr) << TTF_GetError();
    ASSERT_EQ(got.width(), want->w);
    ASSERT_EQ(got.height(), want->h);
    int mismatched = 0;
    for (int y = 0; y < want->h; ++y) {
        // SDL's pitch is in bytes, so the row is found on a byte pointer before the cast to 32-bit
        // pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(want->pixels) + y * want->pitch);
        for (int x = 0; x < want->w; ++x) {
            kit::Color c{};
            SDL_GetRGBA(row[x], want->format, &c.r, &c.g, &c.b, &c.a);
            // Counted, so that a wrong rendering gives one failure with a total instead of one for
            // each pixel.
            mismatched += got.get_at(x, y) != c;
        }
    }
    EXPECT_EQ(mismatched, 0) << "of " << want->w * want->h << " pixels";
    SDL_FreeSurface(want);
    TTF_CloseFont(own);
}
