#include <SDL.h>
#include <emscripten.h>

#include <cstring>

#include "kit/window_pixels.h"
#include "kit/window_show.h"

namespace kit {
namespace {

// The bytes as they stand are the canvas's own R, G, B, A: the browser
// copies them into the canvas straight from the program's memory. Where they
// lie is left in Module.composedFrame, so the page's checks can hold the
// whole canvas up against the frame.
EM_JS(void, put_into_canvas, (const void* pixels, int width, int height), {
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    Module.canvas.getContext("2d").putImageData(new ImageData(bytes, width, height), 0, 0);
    Module.composedFrame = pixels;
});

// The page's canvas, as SDL hands it over; anything else is the tests'
// dummy display under Node.
bool is_canvas(const SDL_Surface& target) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "emscripten") == 0 &&
           target.format->format == SDL_PIXELFORMAT_BGR888 && target.pitch == target.w * 4;
}

}  // namespace

// The page's frames are laid out in the canvas's byte order, and composed in
// its surface: the byte BGR888 leaves unused holds the frame's opaque alpha,
// so the frame goes to the canvas as it lies. SDL would copy every pixel
// again in JavaScript to set that byte.
int show_window_surface(SDL_Window* window, SDL_Surface& target) {
    if (!is_canvas(target)) {
        return SDL_UpdateWindowSurface(window);
    }
    put_into_canvas(target.pixels, target.w, target.h);
    return 0;
}

int show_frame(SDL_Window* window, SDL_Surface& target, const Surface& frame) {
    // Written as ABGR8888 into the canvas's BGR888 for the same reason.
    write_window_surface(target, frame,
                         is_canvas(target) ? SDL_PIXELFORMAT_ABGR8888 : target.format->format);
    return show_window_surface(window, target);
}

}  // namespace kit
