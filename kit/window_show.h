#pragma once

#include "kit/surface.h"

struct SDL_Surface;
struct SDL_Window;

namespace kit {

// Writes the finished frame into the window's surface and shows it: 0, or -1
// with SDL's error set. Each system answers in a file of its own.
int show_frame(SDL_Window* window, SDL_Surface& target, const Surface& frame);
// Shows a frame already composed in the window's surface (composes_in_place).
int show_window_surface(SDL_Window* window, SDL_Surface& target);

}  // namespace kit
