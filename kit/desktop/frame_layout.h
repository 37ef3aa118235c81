#pragma once

// Where a frame's pixel words keep red and blue on the desktop systems:
// 0xAARRGGBB, the layout of the usual 32-bit window surface, so a frame is
// composed straight in the window's memory with no conversion.
namespace kit::frame_layout {

constexpr int RED_SHIFT = 16;
constexpr int BLUE_SHIFT = 0;

}  // namespace kit::frame_layout
