/*
 * Writes the finished frame into the window's own surface, in that surface's pixel format, then
 * has SDL present it.
 */
#include <SDL.h>

#include "kit/window_pixels.h"
#include "kit/window_show.h"

namespace kit {

int show_frame(SDL_Window* window, SDL_Surface& target, const Surface& frame) {
    write_window_surface(target, frame, target.format->format);
    return show_window_surface(window, target);
}

int show_window_surface(SDL_Window* window, SDL_Surface&) {
    return SDL_UpdateWindowSurface(window);
}

}  // namespace kit
