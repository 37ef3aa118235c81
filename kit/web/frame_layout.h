#pragma once

// Where a frame's pixel words keep red and blue in the page: 0xAABBGGRR, so
// the bytes in memory are the canvas's own R, G, B, A and the browser takes
// the frame as it was composed, with no pass to reorder them.
namespace kit::frame_layout {

constexpr int RED_SHIFT = 0;
constexpr int BLUE_SHIFT = 16;

}  // namespace kit::frame_layout
