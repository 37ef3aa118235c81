#include "kit/frame_loop.h"

namespace kit {

void run_frames(FrameClock& clock, std::function<bool()> frame, std::function<void()> finished) {
    do {
        clock.wait();
    } while (frame());
    finished();
}

}  // namespace kit
