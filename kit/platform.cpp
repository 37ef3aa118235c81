#include "kit/platform.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <cstring>

#include "kit/error.h"

namespace kit {
namespace {

Key key_from_sdl(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_q:
            return Key::Q;
        case SDLK_r:
            return Key::R;
        default:
            return Key::Unknown;
    }
}

[[noreturn]] void fail(const std::string& what) {
    throw PlatformError(what + ": " + SDL_GetError());
}

}  // namespace

Platform::Platform(const std::string& caption, int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        fail("cannot start the video system");
    }
    // With no display SDL may fall back to its offscreen driver, which opens a
    // window nobody can see or close. Only accept it when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && std::strcmp(driver, "offscreen") == 0 &&
        !(wanted && std::strcmp(wanted, "offscreen") == 0)) {
        SDL_Quit();
        throw PlatformError("cannot open a window: no display available");
    }
    if (TTF_Init() != 0) {
        SDL_Quit();
        throw PlatformError(std::string("cannot start the font renderer: ") + TTF_GetError());
    }
    window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               width, height, 0);
    if (!window_ || !SDL_GetWindowSurface(window_)) {
        const std::string reason = SDL_GetError();
        if (window_) {
            SDL_DestroyWindow(window_);
        }
        TTF_Quit();
        SDL_Quit();
        throw PlatformError("cannot open the window: " + reason);
    }
}

Platform::~Platform() {
    SDL_DestroyWindow(window_);
    TTF_Quit();
    SDL_Quit();
}

std::vector<Event> Platform::poll_events() {
    std::vector<Event> events;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                events.push_back(Event::quit());
                break;
            case SDL_KEYDOWN:
                events.push_back(
                    Event::key_down(key_from_sdl(e.key.keysym.sym), e.key.repeat != 0));
                break;
            case SDL_KEYUP:
                events.push_back(Event::key_up(key_from_sdl(e.key.keysym.sym)));
                break;
            default:
                events.push_back(Event{});
                break;
        }
    }
    return events;
}

KeyState Platform::held_keys() const {
    KeyState keys;
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    for (auto [sym, key] : {std::pair{SDLK_LEFT, Key::Left}, std::pair{SDLK_RIGHT, Key::Right},
                            std::pair{SDLK_SPACE, Key::Space}, std::pair{SDLK_q, Key::Q},
                            std::pair{SDLK_r, Key::R}}) {
        keys.set(key, state[SDL_GetScancodeFromKey(sym)] != 0);
    }
    return keys;
}

void Platform::present(const Surface& frame) {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) {
        fail("lost the window surface");
    }
    if (SDL_MUSTLOCK(target)) {
        SDL_LockSurface(target);
    }
    const int w = std::min(frame.width(), target->w);
    const int h = std::min(frame.height(), target->h);
    const Uint32 format = target->format->format;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        // The frame's own word layout, the usual case: copy the rows instead of
        // going through SDL's general converter, which costs as much as the rest
        // of a frame. The unused top byte of RGB888 is zeroed, as SDL does.
        const std::uint32_t mask = format == SDL_PIXELFORMAT_RGB888 ? 0x00FFFFFFu : 0xFFFFFFFFu;
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* src = frame.pixels() + static_cast<std::size_t>(y) * frame.width();
            auto* dst =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                 static_cast<std::size_t>(y) * target->pitch);
            for (int x = 0; x < w; ++x) {
                dst[x] = src[x] & mask;
            }
        }
    } else {
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, frame.pixels(), frame.width() * 4, format,
                          target->pixels, target->pitch);
    }
    if (SDL_MUSTLOCK(target)) {
        SDL_UnlockSurface(target);
    }
    if (SDL_UpdateWindowSurface(window_) != 0) {
        fail("cannot present the frame");
    }
}

Surface Platform::window_contents() const {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) {
        fail("lost the window surface");
    }
    Surface out(target->w, target->h);
    if (SDL_MUSTLOCK(target)) {
        SDL_LockSurface(target);
    }
    SDL_ConvertPixels(target->w, target->h, target->format->format, target->pixels, target->pitch,
                      SDL_PIXELFORMAT_ARGB8888, out.pixels(), target->w * 4);
    if (SDL_MUSTLOCK(target)) {
        SDL_UnlockSurface(target);
    }
    return out;
}

std::string Platform::caption() const {
    return SDL_GetWindowTitle(window_);
}

}  // namespace kit
