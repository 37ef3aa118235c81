#include "kit/platform.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>

#include "kit/error.h"
#include "kit/font.h"
#include "kit/window_class.h"
#include "kit/window_path.h"
#include "kit/window_pixels.h"
#include "kit/window_show.h"

namespace kit {
namespace {

// SDL leaves its error text empty on some failures (a window surface that no
// path can give, for one); a message must still say something.
std::string sdl_reason() {
    const char* text = SDL_GetError();
    return text && *text ? text : "SDL gave no reason";
}

[[noreturn]] void fail(const std::string& what) {
    throw PlatformError(what + ": " + sdl_reason());
}

// A window with a surface on `path`, or null with the reason in `why`. SDL
// settles the path once per start of its video system, at the first surface.
SDL_Window* open_on_path(const WindowPath& path, const std::string& caption, int width, int height,
                         std::string& why) {
    // A path without a hint passes null, which undoes the hint of the path tried before. At
    // default priority an environment variable of the same name still wins.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION,
                            path.hint ? path.hint->c_str() : nullptr, SDL_HINT_DEFAULT);
    // Cleared so that a failure below cannot report an older error.
    SDL_ClearError();
    SDL_Window* window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, width, height, 0);
    if (!window) {
        why = path.name + ": no window (" + sdl_reason() + ")";
        return nullptr;
    }
    if (!SDL_GetWindowSurface(window)) {
        // The reason is read before the window is destroyed, which could change SDL's error text.
        why = path.name + ": no window surface (" + sdl_reason() + ")";
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return window;
}

bool fits_in_window(const SDL_Surface& target, int width, int height) {
    // Drawing in place goes through a plain pointer between SDL calls, so besides the layout the
    // surface must need no locking and have pixels.
    return kit::composes_in_place(target.format->format, target.pitch, target.w, target.h, width,
                                  height) &&
           !SDL_MUSTLOCK(&target) && target.pixels;
}

}  // namespace

Platform::Platform(const std::string& caption, const std::string& app_id, int width, int height)
    : width_(width), height_(height) {
    name_window_class(app_id);
    input_.emplace();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        fail("cannot start the video system");
    }
    // Controllers are a convenience beside the keyboard: a system where they
    // cannot start still plays.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // With no display SDL may fall back to its offscreen driver, which opens a
    // window nobody can see or close. Only accept it when asked for by name.
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string driver = current ? current : "";
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver == "offscreen" && !(wanted && std::strcmp(wanted, "offscreen") == 0)) {
        SDL_Quit();
        throw PlatformError("cannot open a window: no display available");
    }
    try {
        start_font_renderer();
    } catch (const PlatformError&) {
        SDL_Quit();
        throw;
    }
    std::string tried;
    for (const WindowPath& path :
         window_paths(driver, SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION"))) {
        if (!tried.empty()) {
            // Only a fresh start of the video system looks at the hint again.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                tried += "; restarting video: " + sdl_reason();
                break;
            }
        }
        std::string why;
        window_ = open_on_path(path, caption, width, height, why);
        if (window_) {
            return;
        }
        tried += (tried.empty() ? "" : "; ") + why;
    }
    TTF_Quit();
    SDL_Quit();
    throw PlatformError("cannot open the window on " + driver + ": " + tried);
}

Platform::~Platform() {
    input_.reset();  // its controllers close while SDL still runs
    SDL_DestroyWindow(window_);
    TTF_Quit();
    SDL_Quit();
}

std::vector<Event> Platform::poll_events() {
    return input_->poll();
}

KeyState Platform::held_keys() const {
    return input_->held();
}

Surface& Platform::frame() {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target && fits_in_window(*target, width_, height_)) {
        auto* pixels = static_cast<std::uint32_t*>(target->pixels);
        // Wrapped again only when the frame was in its own memory or SDL has moved the pixels. The
        // caller gets the same frame_ object either way, so a later call can change where an
        // earlier reference draws.
        if (!frame_in_window_ || frame_.pixels() != pixels) {
            frame_ = Surface::over(pixels, width_, height_);
            frame_in_window_ = true;
        }
    } else if (frame_in_window_ || frame_.pixels() == nullptr) {
        // Made on the first call or on leaving the window's pixels; after that the same memory is
        // kept between frames. A missing window surface ends up here too, and present is what
        // reports it.
        frame_ = Surface(width_, height_);
        frame_in_window_ = false;
    }
    return frame_;
}

void Platform::present(const Surface& frame) {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) {
        fail("lost the window surface");
    }
    const bool in_place =
        frame.pixels() == target->pixels && fits_in_window(*target, width_, height_);
    if ((in_place ? show_window_surface(window_, *target) : show_frame(window_, *target, frame)) !=
        0) {
        fail("cannot present the frame");
    }
}

Surface Platform::window_contents() const {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) {
        fail("lost the window surface");
    }
    // Where a surface needs locking, its pixels may be read only between lock and unlock.
    if (SDL_MUSTLOCK(target)) {
        SDL_LockSurface(target);
    }
    Surface out =
        read_pixels(target->format->format, target->pixels, target->pitch, target->w, target->h);
    if (SDL_MUSTLOCK(target)) {
        SDL_UnlockSurface(target);
    }
    return out;
}

void Platform::resize_window(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
}

std::string Platform::caption() const {
    return SDL_GetWindowTitle(window_);
}

}  // namespace kit
