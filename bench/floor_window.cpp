// The floor under the game's figures measured from outside: the same platform
// layer opens the same window on the same SDL path, and at the same rate on
// the same clock presents a filled frame, doing nothing else; its frames run
// at the priority the game's get.
#include <cstdio>
#include <exception>

#include "kit/clock.h"
#include "kit/machine_load.h"
#include "kit/platform.h"
#include "kit/surface.h"
#include "kit/thread_priority.h"
#include "kit/work_priority.h"
#include "objects/constants.h"

int main() {
    try {
        kit::Platform platform("quarnex floor", "org.quarnex.Quarnex", quarnex::SCREEN_WIDTH,
                               quarnex::SCREEN_HEIGHT);
        kit::Surface frame(quarnex::SCREEN_WIDTH, quarnex::SCREEN_HEIGHT);
        kit::FrameClock clock(quarnex::FPS);
        kit::WorkPriority work_priority(
            kit::raise_thread_priority() ? kit::switch_thread_priority : kit::PrioritySwitch{},
            kit::processors_all_taken);
        for (unsigned n = 0;; ++n) {
            clock.wait();
            for (const kit::Event& e : platform.poll_events()) {
                if (e.type == kit::Event::Type::Quit) {
                    return 0;
                }
            }
            frame.fill({static_cast<std::uint8_t>(n), 0, 64});
            platform.present(frame);
            work_priority.frame_done();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarnex_floor: %s\n", e.what());
        return 1;
    }
}
