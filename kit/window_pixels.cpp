#include "kit/window_pixels.h"

#include <SDL.h>

#include <algorithm>

namespace kit {
namespace {

// The frame's own layout in SDL's terms, and its twin with red and blue
// swapped; each with alpha, or with the top byte unused.
constexpr bool kRedHigh = frame_layout::RED_SHIFT == 16;
constexpr std::uint32_t kOwn = kRedHigh ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888;
constexpr std::uint32_t kOwnUnused = kRedHigh ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_BGR888;
constexpr std::uint32_t kSwapped = kRedHigh ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888;
constexpr std::uint32_t kSwappedUnused = kRedHigh ? SDL_PIXELFORMAT_BGR888 : SDL_PIXELFORMAT_RGB888;

// Each pixel of the overlap through `convert`, a 32-bit word to a 32-bit word.
template <class Convert>
void copy_rows(const Surface& frame, void* pixels, int pitch, int w, int h, Convert convert) {
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* src = frame.pixels() + static_cast<std::size_t>(y) * frame.width();
        auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                     static_cast<std::size_t>(y) * pitch);
        for (int x = 0; x < w; ++x) {
            dst[x] = convert(src[x]);
        }
    }
}

}  // namespace

void write_pixels(const Surface& frame, std::uint32_t format, void* pixels, int pitch, int width,
                  int height) {
    const int w = std::min(frame.width(), width);
    const int h = std::min(frame.height(), height);
    if (format == kOwn || format == kOwnUnused) {
        // The frame's own word layout: copy the rows instead of going through
        // SDL's general converter, which costs as much as the rest of a frame.
        // An unused top byte is zeroed, as SDL does.
        const std::uint32_t mask = format == kOwnUnused ? 0x00FFFFFFu : 0xFFFFFFFFu;
        copy_rows(frame, pixels, pitch, w, h, [mask](std::uint32_t p) { return p & mask; });
    } else if (format == kSwapped || format == kSwappedUnused) {
        // Red and blue swapped: as cheap, with the same top byte rule.
        const std::uint32_t mask = format == kSwappedUnused ? 0x00FFFFFFu : 0xFFFFFFFFu;
        copy_rows(frame, pixels, pitch, w, h, [mask](std::uint32_t p) {
            return ((p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16)) & mask;
        });
    } else {
        SDL_ConvertPixels(w, h, kOwn, frame.pixels(), frame.width() * 4, format, pixels, pitch);
    }
}

void write_window_surface(SDL_Surface& target, const Surface& frame, std::uint32_t format) {
    if (SDL_MUSTLOCK(&target)) {
        SDL_LockSurface(&target);
    }
    write_pixels(frame, format, target.pixels, target.pitch, target.w, target.h);
    if (SDL_MUSTLOCK(&target)) {
        SDL_UnlockSurface(&target);
    }
}

bool composes_in_place(std::uint32_t format, int pitch, int width, int height, int frame_width,
                       int frame_height) {
    const bool own_layout = format == kOwn || format == kOwnUnused;
    return own_layout && width == frame_width && height == frame_height && pitch == frame_width * 4;
}

Surface read_pixels(std::uint32_t format, const void* pixels, int pitch, int width, int height) {
    Surface out(width, height);
    SDL_ConvertPixels(width, height, format, pixels, pitch, kOwn, out.pixels(), width * 4);
    // Formats without alpha read back as transparent; the window shows no alpha.
    for (int i = 0; i < width * height; ++i) {
        out.pixels()[i] |= 0xFF000000u;
    }
    return out;
}

std::uint32_t frame_pixel_format() {
    return kOwn;
}

}  // namespace kit
