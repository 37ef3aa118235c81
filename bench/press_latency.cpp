// Preloaded into the game (LD_PRELOAD) to time a press from its making to the
// first presented frame whose cannon has moved, for a key and for a
// controller, with nothing of the game replaced. It reads commands, one a
// line, from the pipe named by PRESS_LATENCY_PIPE:
//
//   key NS       an arrow key went to the X server at CLOCK_MONOTONIC NS
//   pad BUTTON   press the virtual pad's BUTTON now (a D-pad direction)
//   release BUTTON
//
// and appends "key MS" or "pad MS" to the file PRESS_LATENCY_OUT for each
// press once a present shows the cannon elsewhere than when it was made, and
// "work MS" for each frame: its time from its first SDL_PollEvent to its
// present, the game's own part of the wait. The pad is SDL's virtual
// joystick, plugged in at the first pad command.
#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::uint64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

FILE* out = nullptr;
std::atomic<std::uint64_t> pressed_at{0};  // 0: no press waits to be seen
std::atomic<int> pressed_from{-1};         // the cannon's x when it was made
std::atomic<int> cannon{-1};               // its x in the last present
std::atomic<bool> by_pad{false};
std::uint64_t frame_start = 0;  // the frame's first poll; one thread polls and presents
SDL_Joystick* pad = nullptr;

// The middle of the cannon's green body in the rows it stands in (its bottom
// at 570), or -1.
int cannon_x(SDL_Surface* s) {
    if (!s || s->h < 570 || SDL_MUSTLOCK(s)) {
        return -1;
    }
    long sum = 0, count = 0;
    for (int y = 540; y < 566; ++y) {
        const auto* row = static_cast<const std::uint32_t*>(s->pixels) + y * (s->pitch / 4);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b;
            SDL_GetRGB(row[x], s->format, &r, &g, &b);
            if (r == 50 && g == 255 && b == 50) {
                sum += x;
                ++count;
            }
        }
    }
    return count > 20 ? static_cast<int>(sum / count) : -1;
}

void seen(std::uint64_t now, int x) {
    const std::uint64_t at = pressed_at.load();
    cannon = x;
    if (at == 0 || x < 0 || pressed_from < 0 || std::abs(x - pressed_from) < 3) {
        return;
    }
    std::uint64_t expected = at;
    if (pressed_at.compare_exchange_strong(expected, 0) && out) {
        std::fprintf(out, "%s %.3f\n", by_pad ? "pad" : "key", (now - at) / 1e6);
        std::fflush(out);
    }
}

void* serve(void* path) {
    FILE* in = std::fopen(static_cast<const char*>(path), "r");
    char line[128];
    while (in && std::fgets(line, sizeof line, in)) {
        unsigned long long ns = 0;
        int button = 0;
        if (std::sscanf(line, "key %llu", &ns) == 1) {
            by_pad = false;
            pressed_from = cannon.load();
            pressed_at = ns;
        } else if (std::sscanf(line, "pad %d", &button) == 1) {
            if (!pad) {
                SDL_VirtualJoystickDesc desc{};
                desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
                desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
                desc.naxes = SDL_CONTROLLER_AXIS_MAX;
                desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
                desc.name = "Quarnex latency pad";
                pad = SDL_JoystickOpen(SDL_JoystickAttachVirtualEx(&desc));
                continue;  // its arrival takes a frame; the driver presses again
            }
            by_pad = true;
            pressed_from = cannon.load();
            pressed_at = now_ns();
            SDL_JoystickSetVirtualButton(pad, button, 1);
        } else if (pad && std::sscanf(line, "release %d", &button) == 1) {
            SDL_JoystickSetVirtualButton(pad, button, 0);
        }
    }
    return nullptr;
}

__attribute__((constructor)) void start() {
    const char* path = std::getenv("PRESS_LATENCY_PIPE");
    const char* results = std::getenv("PRESS_LATENCY_OUT");
    if (!path || !results) {
        return;
    }
    out = std::fopen(results, "w");
    pthread_t thread;
    if (pthread_create(&thread, nullptr, serve, const_cast<char*>(path)) == 0) {
        pthread_detach(thread);
    }
}

}  // namespace

extern "C" int SDL_PollEvent(SDL_Event* event) {
    static auto real = reinterpret_cast<int (*)(SDL_Event*)>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    if (frame_start == 0) {
        frame_start = now_ns();
    }
    return real(event);
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    static auto real =
        reinterpret_cast<int (*)(SDL_Window*)>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    const int result = real(window);
    const std::uint64_t now = now_ns();
    seen(now, cannon_x(SDL_GetWindowSurface(window)));
    if (out && frame_start) {
        std::fprintf(out, "work %.3f\n", (now - frame_start) / 1e6);
    }
    frame_start = 0;
    return result;
}
