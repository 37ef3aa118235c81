#include <SDL.h>

#include "kit/window_class.h"

namespace kit {

// In the page the window is the canvas, and there is no class to name. SDL
// would read the keys from the whole page; from the canvas alone, the page's
// other keys stay the browser's and the canvas takes the game's while it has
// the focus (the page gives it the focus, and a click gives it back).
void name_window_class(const std::string&) {
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
}

}  // namespace kit
