#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/input.h"
#include "kit/surface.h"

struct SDL_Window;

namespace kit {

// The window and the game's input (kit::Input). Opening it initialises SDL's
// video, events, timer and game controllers and the font renderer; closing it
// shuts them down.
// `app_id` is the desktop entry's id, which the window carries as its X11
// class and Wayland app id. Throws PlatformError when there is no display to
// open a window on, or no way to show one there.
class Platform {
  public:
    Platform(const std::string& caption, const std::string& app_id, int width, int height);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Every pending event, in arrival order, the controllers' as the game's
    // keys; also refreshes held_keys().
    std::vector<Event> poll_events();
    KeyState held_keys() const;
    // The surface to compose the next frame on, the same object at every
    // call. Where the window's pixels are laid out as a Surface's (32-bit,
    // the frame's size), it is drawn straight into them and present() shows
    // it without a copy; elsewhere it is a surface of its own that present()
    // converts. Call it before each frame: the window's memory may move.
    Surface& frame();
    // Shows the finished frame: frame()'s in place, any other surface
    // converted into the window's pixel format.
    void present(const Surface& frame);
    // What the window shows now, read back as an opaque picture.
    Surface window_contents() const;
    // Makes the window another size, as a tiling window manager does, so
    // that SDL hands out a new window surface; the frames keep their size.
    void resize_window(int width, int height);

    std::string caption() const;

  private:
    SDL_Window* window_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    Surface frame_;
    bool frame_in_window_ = false;
    std::optional<Input> input_;
};

}  // namespace kit
