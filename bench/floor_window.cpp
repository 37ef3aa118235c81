// The floor under the game's figures measured from outside: the same platform
// layer opens the same window on the same SDL path, and at the same rate on
// the same clock and loop presents a filled frame, doing nothing else; its
// frames run at the priority the game's get.
#include <cstdint>
#include <cstdio>
#include <exception>

#include "kit/clock.h"
#include "kit/frame_loop.h"
#include "kit/platform.h"
#include "kit/surface.h"
#include "objects/constants.h"

int main() {
    try {
        kit::Platform platform("quarnex floor", "org.quarnex.Quarnex", quarnex::SCREEN_WIDTH,
                               quarnex::SCREEN_HEIGHT);
        kit::FrameClock clock(kit::FPS);
        unsigned n = 0;
        kit::run_frames(
            clock, kit::FramePriority::system(),
            [&] {
                for (const kit::Event& e : platform.poll_events()) {
                    if (e.type == kit::Event::Type::Quit) {
                        return false;
                    }
                }
                // Filled where the game composes, in the window's own memory
                // wherever that serves.
                kit::Surface& frame = platform.frame();
                frame.fill({static_cast<std::uint8_t>(n++), 0, 64});
                platform.present(frame);
                return true;
            },
            [] {});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarnex_floor: %s\n", e.what());
        return 1;
    }
    return 0;
}
