// Each part of the game's frames on a real display, in one process: the CPU
// its thread spends in each (the kernel's account of the thread) and the time
// on the wall, per frame, on the title and in play, paced by the game's own
// frame clock. Prints one table.
//
//   quarnex_parts [--frames=N]      (on $DISPLAY; SDL's dummy sound card)
//
// The frames are the game's own, driven as a test drives them: scripted keys
// instead of the window's events (which are left unread), the clock's wait
// before each. Beside them, what converting the finished frame into the
// window would cost, the pass that composing in the window's memory saves.
#include <SDL_pixels.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/game.h"
#include "bench/frame_timer.h"
#include "bench/stats.h"
#include "kit/clock.h"
#include "kit/frame_loop.h"
#include "kit/window_pixels.h"

namespace {

// Rows of the table, in frame order: the game's parts (FramePart's order, as
// bench::FrameTimer keeps them), then three that are not.
enum Row { rules, fill, starfield, sprites, texts, scanlines, present, wait, spin, convert, rows };
constexpr std::array<const char*, rows> kNames = {"events and rules",
                                                  "fill",
                                                  "starfield",
                                                  "sprites",
                                                  "texts",
                                                  "scanlines",
                                                  "present",
                                                  "clock: wait (sleep and spin)",
                                                  "clock: of it, spin",
                                                  "conversion, if the frame were copied"};

static_assert(wait == bench::FrameTimer::kParts);

void print(const char* scene, const bench::FrameTimer& parts, int frames) {
    std::printf("  %-40s %10s %10s\n", scene, "CPU ms", "wall ms");
    double cpu_sum = 0;
    double wall_sum = 0;
    for (int row = 0; row < rows; ++row) {
        const double cpu = static_cast<double>(parts.spent(row).cpu_ns) / 1e6 / frames;
        const double wall = static_cast<double>(parts.spent(row).wall_ns) / 1e6 / frames;
        if (row == spin) {
            std::printf("    %-38s %10s %10.3f\n", kNames[row], "", wall);
            continue;
        }
        std::printf("    %-38s %10.3f %10.3f\n", kNames[row], cpu, wall);
        if (row < spin) {
            cpu_sum += cpu;
            wall_sum += wall;
        }
    }
    std::printf("    %-38s %10.3f %10.3f\n", "a whole frame, wait included", cpu_sum, wall_sum);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--frames=", 9) == 0) {
            frames = std::max(1, std::atoi(argv[i] + 9));
        } else {
            std::fprintf(stderr, "usage: quarnex_parts [--frames=N]\n");
            return 2;
        }
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    try {
        bench::FrameTimer parts(bench::FrameTimer::Detail::parts, rows - wait);
        quarnex::Game game{{.seed = 4242, .part_done = parts.hook()}};
        kit::FrameClock clock(kit::FPS);
        std::vector<std::uint32_t> copy(static_cast<std::size_t>(quarnex::SCREEN_WIDTH) *
                                        quarnex::SCREEN_HEIGHT);
        const auto run = [&](const char* scene, auto events_of) {
            parts.clear();
            for (int n = -30; n < frames; ++n) {  // 30 frames to settle first
                if (n == 0) {
                    parts.clear();
                }
                parts.start();
                clock.wait();
                parts.mark(wait);
                parts.add_wall_ns(spin, clock.last_spin());
                const std::vector<kit::Event> events = events_of(n);
                game.step(events);
                // From the present's end, which the hook marked.
                kit::write_pixels(game.screen(), SDL_PIXELFORMAT_RGB888, copy.data(),
                                  quarnex::SCREEN_WIDTH * 4, quarnex::SCREEN_WIDTH,
                                  quarnex::SCREEN_HEIGHT);
                parts.mark(convert);
            }
            print(scene, parts, frames);
            std::fflush(stdout);
        };
        std::printf("Each part of a frame on display %s, mean of %d frames (load average %s)\n",
                    std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(none)", frames,
                    bench::load_average().c_str());
        run("title", [](int) { return std::vector<kit::Event>{}; });
        game.step(std::vector<kit::Event>{kit::Event::key_down(kit::Key::Space)});
        run("playing, cannon sweeping and firing", [&](int n) {
            kit::KeyState keys;
            keys.set((n / 60) % 2 ? kit::Key::Left : kit::Key::Right, true);
            game.set_held_keys(keys);
            return n % 20 == 0 ? std::vector<kit::Event>{kit::Event::key_down(kit::Key::Space)}
                               : std::vector<kit::Event>{};
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarnex_parts: %s\n", e.what());
        return 1;
    }
}
