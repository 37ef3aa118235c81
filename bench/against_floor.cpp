/*
 * Prints one table row per target, comparing the game's figures with the floor's, and returns the
 * number missed. Each row passes its test through one shared Verdicts, which both words the result
 * and counts it, so the summary line has to come after all the rows.
 */
#include "bench/against_floor.h"

#include <cmath>
#include <cstdio>

#include "bench/stats.h"

namespace outside {
namespace {

struct Verdicts {
    int missed = 0;
    int met = 0;
    const char* tell(bool ok) {
        ++(ok ? met : missed);
        return ok ? "ok" : "MISSED";
    }
};

}  // namespace

int print_against_floor(const std::string& title, const Figures& game, const Figures& floor,
                        bool with_launch) {
    Verdicts v;
    std::printf("  %-38s %12s %12s %8s  %-18s\n", title.c_str(), "game", "floor", "x floor",
                "target");
    const auto ratio_row = [&](const char* figure, double g, double f, double most) {
        // A floor of zero gives a ratio of 0, which would pass the limit; the f > 0 test below
        // makes it a miss. The unrounded ratio is judged, so 1.504 prints as 1.50x yet misses
        // 1.50.
        const double ratio = f > 0 ? g / f : 0;
        std::printf("  %-38s %9.3f ms %9.3f ms %7.2fx  <= %.2fx floor      %s\n", figure, g, f,
                    ratio, most, v.tell(f > 0 && ratio <= most));
    };
    ratio_row("CPU per frame, title", game.title_cpu_ms, floor.title_cpu_ms, 1.5);
    ratio_row("CPU per frame, playing", game.play_cpu_ms, floor.play_cpu_ms, 1.5);
    if (with_launch) {
        ratio_row("launch to first frame, median", bench::median(game.launch_ms),
                  bench::median(floor.launch_ms), 1.15);
    }
    // The share is a fraction, scaled to percent only for printing; a tie with the floor meets the
    // target.
    std::printf("  %-38s %10.3f %% %10.3f %% %8s  >= the floor's     %s\n",
                "pacing: within 0.5 ms of 16.667 ms", 100 * game.within_half_ms,
                100 * floor.within_half_ms, "",
                v.tell(game.within_half_ms >= floor.within_half_ms));
    std::printf("  %-38s %9.3f ms %9.3f ms %8s  <= the floor's     %s\n",
                "pacing: p99.5 of |deviation|", game.p995_dev_ms, floor.p995_dev_ms, "",
                v.tell(game.p995_dev_ms <= floor.p995_dev_ms));
    // Judged against 60 alone; the floor's rate is only shown.
    std::printf("  %-38s %8.3f FPS %8.3f FPS %8s  60.00 +/- 0.05     %s\n", "pacing: mean rate",
                game.mean_fps, floor.mean_fps, "", v.tell(std::abs(game.mean_fps - 60.0) <= 0.05));
    std::printf("  %s: %d of %d targets met\n", title.c_str(), v.met, v.met + v.missed);
    return v.missed;
}

}  // namespace outside
