#include <SDL_pixels.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/window_pixels.h"

using kit::Surface;

namespace {

// Every layout a window surface may come in, with the bytes one pixel of
// colour 12 34 56 and alpha 78 (hex) must become, worked out by hand from the
// format's definition (x86 is little-endian: packed words are stored low byte
// first). Formats with alpha carry the frame's; a padding byte (-1) may hold
// anything, as the display ignores it.
constexpr int X = -1;

struct Layout {
    std::uint32_t format;
    std::vector<int> bytes;
    bool exact;  // eight bits a channel, so the colour reads back unchanged
};

const Layout kLayouts[] = {
    {SDL_PIXELFORMAT_RGB888, {0x56, 0x34, 0x12, X}, true},       // 0x00123456
    {SDL_PIXELFORMAT_ARGB8888, {0x56, 0x34, 0x12, 0x78}, true},  // 0x78123456
    {SDL_PIXELFORMAT_BGR888, {0x12, 0x34, 0x56, X}, true},       // 0x00563412
    {SDL_PIXELFORMAT_ABGR8888, {0x12, 0x34, 0x56, 0x78}, true},  // 0x78563412
    {SDL_PIXELFORMAT_RGBX8888, {X, 0x56, 0x34, 0x12}, true},     // 0x12345600
    {SDL_PIXELFORMAT_RGBA8888, {0x78, 0x56, 0x34, 0x12}, true},  // 0x12345678
    {SDL_PIXELFORMAT_BGRX8888, {X, 0x12, 0x34, 0x56}, true},     // 0x56341200
    {SDL_PIXELFORMAT_BGRA8888, {0x78, 0x12, 0x34, 0x56}, true},  // 0x56341278
    {SDL_PIXELFORMAT_RGB24, {0x12, 0x34, 0x56}, true},
    {SDL_PIXELFORMAT_BGR24, {0x56, 0x34, 0x12}, true},
    // 5-6-5: red 0x12 >> 3 = 2, green 0x34 >> 2 = 13, blue 0x56 >> 3 = 10.
    {SDL_PIXELFORMAT_RGB565, {0xAA, 0x11}, false},  // 2 << 11 | 13 << 5 | 10
    {SDL_PIXELFORMAT_BGR565, {0xA2, 0x51}, false},  // 10 << 11 | 13 << 5 | 2
    // 1-5-5-5: green 0x34 >> 3 = 6.
    {SDL_PIXELFORMAT_RGB555, {0xCA, 0x08}, false},  // 2 << 10 | 6 << 5 | 10
};

constexpr int kUntouched = 0xEE;

}  // namespace

TEST(WindowPixels, EveryLayoutGetsTheRightBytesAndNothingOutsideTheFrame) {
    // A 3 x 2 frame into a 2 x 3 target whose rows, as in any SDL surface, start
    // on a 4-byte boundary, with a spare word after each:
    // only the 2 x 2 overlap is written, every pixel of it the test colour.
    Surface frame(3, 2, Surface::Alpha::PerPixel);
    frame.fill({0x12, 0x34, 0x56, 0x78});
    for (const Layout& l : kLayouts) {
        const std::string name = SDL_GetPixelFormatName(l.format);
        const int bpp = static_cast<int>(l.bytes.size());
        const int pitch = ((2 * bpp + 3) / 4 + 1) * 4;
        std::vector<std::uint8_t> target(static_cast<std::size_t>(pitch) * 3, kUntouched);
        kit::write_pixels(frame, l.format, target.data(), pitch, 2, 3);
        for (int y = 0; y < 3; ++y) {
            for (int i = 0; i < pitch; ++i) {
                const int x = i / bpp;
                const int want =
                    (y < 2 && x < 2) ? l.bytes[static_cast<std::size_t>(i % bpp)] : kUntouched;
                if (want == X) {
                    continue;
                }
                ASSERT_EQ(target[static_cast<std::size_t>(y * pitch + i)], want)
                    << name << ", row " << y << ", byte " << i;
            }
        }
    }
}

TEST(WindowPixels, WhatIsWrittenReadsBackAsTheOpaquePicture) {
    // Every channel value in some pixel, so a swapped or shifted channel shows.
    Surface frame(256, 3, Surface::Alpha::PerPixel);
    for (int x = 0; x < 256; ++x) {
        const auto v = static_cast<std::uint8_t>(x);
        frame.set_at(x, 0, {v, static_cast<std::uint8_t>(255 - v), 0x40, v});
        frame.set_at(x, 1, {0x80, v, static_cast<std::uint8_t>(v ^ 0x5A), 0});
        frame.set_at(x, 2, {static_cast<std::uint8_t>(v * 7), 0x11, v, 255});
    }
    for (const Layout& l : kLayouts) {
        const std::string name = SDL_GetPixelFormatName(l.format);
        const int pitch = 256 * static_cast<int>(l.bytes.size());
        std::vector<std::uint8_t> target(static_cast<std::size_t>(pitch) * 3);
        kit::write_pixels(frame, l.format, target.data(), pitch, 256, 3);
        const Surface back = kit::read_pixels(l.format, target.data(), pitch, 256, 3);
        ASSERT_EQ(back.width(), 256);
        ASSERT_EQ(back.height(), 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 256; ++x) {
                const kit::Color want = frame.get_at(x, y);
                const kit::Color got = back.get_at(x, y);
                ASSERT_EQ(got.a, 255) << name;
                if (l.exact) {
                    ASSERT_EQ(got, want.with_alpha(255)) << name << " at " << x << "," << y;
                } else {
                    // Fewer bits a channel: the top five of each survive.
                    ASSERT_EQ(got.r >> 3, want.r >> 3) << name << " at " << x << "," << y;
                    ASSERT_EQ(got.g >> 3, want.g >> 3) << name << " at " << x << "," << y;
                    ASSERT_EQ(got.b >> 3, want.b >> 3) << name << " at " << x << "," << y;
                }
            }
        }
    }
}
