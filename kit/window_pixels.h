#pragma once

#include <cstdint>

#include "kit/surface.h"

struct SDL_Surface;

namespace kit {

// Window surfaces come in whatever pixel format the display hands SDL (its
// SDL_PIXELFORMAT_* code). These move a frame in and out of such memory; where
// the frame and the target differ in size, the overlap is copied.

// Writes the frame's colours, and its alpha where the format has any.
void write_pixels(const Surface& frame, std::uint32_t format, void* pixels, int pitch, int width,
                  int height);
// Writes the frame into the window's surface as pixels of `format`: the
// surface's own, or one that differs from it only in a byte the surface
// leaves unused.
void write_window_surface(SDL_Surface& target, const Surface& frame, std::uint32_t format);
// Whether a frame of frame_width x frame_height can be composed straight in a
// window's memory of this layout: the frame's own words (a top byte the
// format leaves unused then holds the frame's opaque alpha, which the display
// ignores), the same size, rows back to back.
bool composes_in_place(std::uint32_t format, int pitch, int width, int height, int frame_width,
                       int frame_height);
// The frame's own layout (kit::frame_layout) as SDL names it, with alpha.
std::uint32_t frame_pixel_format();
// Reads the pixels back as an opaque picture.
Surface read_pixels(std::uint32_t format, const void* pixels, int pitch, int width, int height);

}  // namespace kit
