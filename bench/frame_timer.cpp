/*
 * Accumulates the time between successive marks into rows and records each frame's wall time when
 * its present is reported. Starting a frame sets the marks, each later mark charges the time since
 * the previous one and moves it on, and the present closes the frame until the next start.
 */
#include "bench/frame_timer.h"

#include <time.h>

namespace bench {
namespace {

std::uint64_t read_ns(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

}  // namespace

FrameTimer::FrameTimer(Detail detail, int own_rows)
    : detail_(detail), spent_(static_cast<std::size_t>(kParts + own_rows)) {}

std::function<void(quarnex::FramePart)> FrameTimer::hook() {
    return [this](quarnex::FramePart part) { part_done(part); };
}

void FrameTimer::part_done(quarnex::FramePart part) {
    if (!started_) {
        return;
    }
    if (detail_ == Detail::parts) {
        mark(static_cast<int>(part));
    }
    if (part == quarnex::FramePart::present) {
        // With parts timed, mark() has just read the clock for the present, so its reading is
        // reused and the frame ends exactly where its last part does.
        const std::uint64_t end = detail_ == Detail::parts ? mark_wall_ : read_ns(CLOCK_MONOTONIC);
        frames_ms_.push_back(static_cast<double>(end - frame_start_) / 1e6);
        started_ = false;
    }
}

void FrameTimer::start() {
    if (detail_ == Detail::parts) {
        mark_cpu_ = read_ns(CLOCK_THREAD_CPUTIME_ID);
    }
    frame_start_ = mark_wall_ = read_ns(CLOCK_MONOTONIC);
    started_ = true;
}

void FrameTimer::mark(int row) {
    const std::uint64_t cpu = read_ns(CLOCK_THREAD_CPUTIME_ID);
    const std::uint64_t wall = read_ns(CLOCK_MONOTONIC);
    Spent& s = spent_[static_cast<std::size_t>(row)];
    s.cpu_ns += cpu - mark_cpu_;
    s.wall_ns += wall - mark_wall_;
    mark_cpu_ = cpu;
    mark_wall_ = wall;
}

void FrameTimer::add_wall_ns(int row, std::uint64_t ns) {
    spent_[static_cast<std::size_t>(row)].wall_ns += ns;
}

void FrameTimer::clear() {
    // Zeroes the rows but keeps their number, so row indices, the caller's own included, stay
    // valid.
    spent_.assign(spent_.size(), Spent{});
    frames_ms_.clear();
}

}  // namespace bench
