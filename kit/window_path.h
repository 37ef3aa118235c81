#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// One way of getting a window surface from SDL: the value that
// SDL_HINT_FRAMEBUFFER_ACCELERATION takes for it (none leaves the choice to
// SDL), and how a failure message names it.
struct WindowPath {
    std::optional<std::string> hint;
    std::string name;
};

// The paths to try, in order, for a video driver. On x11 shared memory with
// the server is cheapest; SDL's own choice there is an OpenGL texture, which
// on a software rasterizer costs more than the game. Other drivers (Wayland's
// only surface is a texture) get SDL's choice first. A user who sets
// SDL_FRAMEBUFFER_ACCELERATION gets exactly that path and no other.
std::vector<WindowPath> window_paths(std::string_view driver, const char* user_setting);

}  // namespace kit
