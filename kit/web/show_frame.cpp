#include <SDL.h>
#include <emscripten.h>

#include <cstring>

#include "kit/window_pixels.h"
#include "kit/window_show.h"

namespace kit {
namespace {

// The bytes as they stand are the canvas's own R, G, B, A: the browser
// copies them into the canvas straight from the program's memory. Where the
// frame the game composed lies (0xAARRGGBB words, row by row) is left in
// Module.composedFrame, so the page's checks can hold the whole canvas up
// against it.
EM_JS(void, put_into_canvas, (const void* pixels, int width, int height, const void* composed), {
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    Module.canvas.getContext("2d").putImageData(new ImageData(bytes, width, height), 0, 0);
    Module.composedFrame = composed;
});

}  // namespace

int show_frame(SDL_Window* window, SDL_Surface& target, const Surface& frame) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool canvas = driver && std::strcmp(driver, "emscripten") == 0 &&
                        target.format->format == SDL_PIXELFORMAT_BGR888 &&
                        target.pitch == target.w * 4;
    if (!canvas) {
        // The tests' dummy display under Node: SDL's own way.
        write_window_surface(target, frame, target.format->format);
        return SDL_UpdateWindowSurface(window);
    }
    // SDL would copy every pixel again in JavaScript to set the alpha byte
    // its BGR888 leaves unused. Written as ABGR8888, that byte is already the
    // frame's own alpha, opaque, and the surface reads back the same.
    write_window_surface(target, frame, SDL_PIXELFORMAT_ABGR8888);
    put_into_canvas(target.pixels, target.w, target.h, frame.pixels());
    return 0;
}

}  // namespace kit
