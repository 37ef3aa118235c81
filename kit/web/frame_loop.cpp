#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "kit/frame_loop.h"
#include "kit/frame_pacer.h"

namespace kit {
namespace {

// What the page's checks and benchmark read, by these names, as
// Module.frameStats.frames and so on (see publish): numbers the page reads
// straight from the program's memory whenever it likes, without a call.
struct FrameStats {
    double frames = 0;    // run so far
    double frame_ms = 0;  // spent in them
    double restarts = 0;  // kit::FramePacer::restarts
    // The clock's time at the latest offer, in milliseconds: the frames run
    // so far are those due by then, so the page can set the two side by side.
    double offered_ms = 0;
};

struct Loop {
    FrameClock::Timer timer;
    FramePacer pacer;
    FrameThreadPriority priority;
    std::function<bool()> frame;
    std::function<void()> finished;
    FrameStats stats;
};

// Module.frameStats: a getter per field, each reading the field where it lies,
// so the page sees every frame's count as soon as it is written.
void publish(const FrameStats& stats) {
    const auto at = reinterpret_cast<std::uintptr_t>(&stats);
    const std::pair<const char*, std::size_t> fields[] = {
        {"frames", offsetof(FrameStats, frames)},
        {"frame_ms", offsetof(FrameStats, frame_ms)},
        {"restarts", offsetof(FrameStats, restarts)},
        {"offered_ms", offsetof(FrameStats, offered_ms)},
    };
    std::string script = "Module.frameStats = {";
    for (const auto& [name, offset] : fields) {
        script += "get " + std::string(name) + "() { return HEAPF64[" +
                  std::to_string((at + offset) / sizeof(double)) + "]; }, ";
    }
    script += "};";
    emscripten_run_script(script.c_str());
}

void animation_frame(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    const std::uint64_t now = loop->timer.now();
    int due = loop->pacer.frames_due(now);
    loop->stats.offered_ms =
        static_cast<double>(now) * 1000.0 / static_cast<double>(loop->timer.frequency);
    loop->stats.restarts = static_cast<double>(loop->pacer.restarts());
    for (; due > 0; --due) {
        const double start = emscripten_get_now();
        const bool going = loop->frame();
        loop->stats.frame_ms += emscripten_get_now() - start;
        ++loop->stats.frames;
        loop->priority.frame_done();
        if (!going) {
            emscripten_cancel_main_loop();
            loop->priority.frames_over();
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

void run_frames(FrameClock& clock, FramePriority priority, std::function<bool()> frame,
                std::function<void()> finished) {
    // Never freed: the page may read the counts to its end.
    auto* loop = new Loop{clock.timer(),
                          FramePacer(clock.fps(), clock.timer().frequency),
                          FrameThreadPriority(std::move(priority)),
                          std::move(frame),
                          std::move(finished),
                          FrameStats{}};
    publish(loop->stats);
    // Every animation frame of the browser's (a rate of 0), and the call
    // never returns: the page goes on to draw, and the frames follow.
    emscripten_set_main_loop_arg(animation_frame, loop, 0, 1);
}

}  // namespace kit
