#include <emscripten.h>

#include <cstdint>
#include <string>

#include "kit/clock_timer.h"
#include "kit/frame_loop.h"
#include "kit/frame_pacer.h"

namespace kit {
namespace {

constexpr int kFps = 60;

struct Loop {
    FrameClock::Timer timer;
    FramePacer pacer;
    std::function<bool()> frame;
    std::function<void()> finished;
    // What the page's checks and benchmark read (see run_frames): the frames
    // run so far, the milliseconds spent in them and the pacer's restarts,
    // side by side.
    double counts[3] = {0, 0, 0};
};

void animation_frame(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    int due = loop->pacer.frames_due(loop->timer.now());
    loop->counts[2] = static_cast<double>(loop->pacer.restarts());
    for (; due > 0; --due) {
        const double start = emscripten_get_now();
        const bool going = loop->frame();
        loop->counts[1] += emscripten_get_now() - start;
        ++loop->counts[0];
        if (!going) {
            emscripten_cancel_main_loop();
            loop->finished();
            // The counts stay for the page to read; the page tells the player
            // the game has ended.
            loop->frame = nullptr;
            loop->finished = nullptr;
            emscripten_run_script("if (Module.onGameEnded) Module.onGameEnded();");
            return;
        }
    }
}

}  // namespace

void run_frames(FrameClock&, std::function<bool()> frame, std::function<void()> finished) {
    const FrameClock::Timer timer = system_timer().timer;
    // Never freed: the page may read the counts to its end.
    auto* loop =
        new Loop{timer, FramePacer(kFps, timer.frequency), std::move(frame), std::move(finished)};
    const std::string counts = std::to_string(reinterpret_cast<std::uintptr_t>(loop->counts));
    emscripten_run_script(("Module.frameCounts = " + counts + ";").c_str());
    // Every animation frame of the browser's (a rate of 0), and the call
    // never returns: the page goes on to draw, and the frames follow.
    emscripten_set_main_loop_arg(animation_frame, loop, 0, 1);
}

}  // namespace kit
