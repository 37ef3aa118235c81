#pragma once

#include <cstdint>

#include "kit/surface.h"

namespace kit {

// Window surfaces come in whatever pixel format the display hands SDL (its
// SDL_PIXELFORMAT_* code). These move a frame in and out of such memory; where
// the frame and the target differ in size, the overlap is copied.

// Writes the frame's colours, and its alpha where the format has any.
void write_pixels(const Surface& frame, std::uint32_t format, void* pixels, int pitch, int width,
                  int height);
// Reads the pixels back as an opaque picture.
Surface read_pixels(std::uint32_t format, const void* pixels, int pitch, int width, int height);

}  // namespace kit
