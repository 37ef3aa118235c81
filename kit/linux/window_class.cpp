#include <cstdlib>

#include "kit/window_class.h"

namespace kit {

// Desktops match a window to its desktop entry by the X11 class or the
// Wayland app id. SDL 2 reads both from the environment, not from hints, so
// they are set for this process; a user's own value stays.
void name_window_class(const std::string& app_id) {
    setenv("SDL_VIDEO_X11_WMCLASS", app_id.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", app_id.c_str(), 0);
}

}  // namespace kit
