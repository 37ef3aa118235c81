#include "kit/window_path.h"

namespace kit {

std::vector<WindowPath> window_paths(std::string_view driver, const char* user_setting) {
    if (user_setting) {
        // SDL reads the variable itself; a hint set at default priority
        // could not override it anyway.
        return {{std::nullopt, "SDL_FRAMEBUFFER_ACCELERATION=" + std::string(user_setting)}};
    }
    const WindowPath own{"0", driver == "x11" ? "shared memory" : "the driver's own surface"};
    const WindowPath sdl{std::nullopt, "SDL's default surface"};
    if (driver == "x11") {
        return {own, sdl};
    }
    return {sdl, own};
}

}  // namespace kit
