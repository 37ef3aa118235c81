#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/game.h"

// The game's frames timed inside its own process through the game's own hook
// (quarnex::Game::Options::part_done), so that the headless scenes and the
// parts of a frame on a real display cut their frames at the same points: a
// frame runs from start() to the end of its present, each part from the end
// of the one before it (the first from start(), or from the caller's last
// mark).
namespace bench {

class FrameTimer {
  public:
    // Each frame's wall time alone, or each part's wall time and the
    // thread's CPU in it. The thread's CPU clock is a system call at each
    // read, dearer than a headless frame's smaller parts, so the scenes,
    // which time whole frames, read none.
    enum class Detail { frames, parts };
    // Rows 0 to kParts - 1 are the game's parts, in FramePart's order; a
    // caller may time rows of its own after them (the clock's wait).
    static constexpr int kParts = static_cast<int>(quarnex::FramePart::present) + 1;
    struct Spent {
        std::uint64_t cpu_ns = 0;
        std::uint64_t wall_ns = 0;
    };

    explicit FrameTimer(Detail detail, int own_rows = 0);
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    // For Game::Options::part_done: the timer must outlive the game.
    std::function<void(quarnex::FramePart)> hook();
    // What the hook calls; a program without the game (the floor) calls it
    // at its own present.
    void part_done(quarnex::FramePart part);
    // A frame starts now. A frame not begun here is not timed: a scene's
    // set-up steps the game between its frames.
    void start();
    // Charges the time since the last mark to `row` (parts only).
    void mark(int row);
    void add_wall_ns(int row, std::uint64_t ns);

    const Spent& spent(int row) const { return spent_[static_cast<std::size_t>(row)]; }
    // Each frame's wall time in ms, from start() to its present's end, in order.
    const std::vector<double>& frames_ms() const { return frames_ms_; }
    void reserve(std::size_t frames) { frames_ms_.reserve(frames); }
    void clear();

  private:
    Detail detail_;
    std::vector<Spent> spent_;
    std::vector<double> frames_ms_;
    bool started_ = false;
    std::uint64_t frame_start_ = 0;
    std::uint64_t mark_cpu_ = 0;
    std::uint64_t mark_wall_ = 0;
};

}  // namespace bench
