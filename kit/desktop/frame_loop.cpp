/*
 * Paces and runs frames on the calling thread until one returns false, then closes the priority's
 * work before calling finished.
 */
#include "kit/frame_loop.h"

#include <utility>

namespace kit {

void run_frames(FrameClock& clock, FramePriority priority, std::function<bool()> frame,
                std::function<void()> finished) {
    FrameThreadPriority thread(std::move(priority));
    bool going = true;
    while (going) {
        clock.wait();
        going = frame();
        thread.frame_done();
    }
    thread.frames_over();
    finished();
}

}  // namespace kit
