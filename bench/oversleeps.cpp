// How late this machine wakes a thread that sleeps to an absolute deadline,
// the wait the game's clock makes, and what that leaves a clock's margin.
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/outside.h"
#include "bench/pacing.h"
#include "bench/stats.h"

namespace outside {

std::vector<double> oversleeps_ms(int frames) {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    std::vector<double> late;
    double deadline = bench::monotonic_s();
    for (int i = 0; i < frames; ++i) {
        deadline += kPeriodMs / 1000.0;
        const auto ns = static_cast<long long>(deadline * 1e9);
        const timespec ts{static_cast<time_t>(ns / 1'000'000'000),
                          static_cast<long>(ns % 1'000'000'000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
        }
        late.push_back((bench::monotonic_s() - deadline) * 1000.0);
    }
    return late;
}

// What holds the clock back: how late this machine wakes from a sleep to an
// absolute deadline, and what a clock whose margin covered a given share of
// those wake-ups would spin per frame and let through (a late frame is not
// made up, so every bit of lateness lowers the mean rate).
void print_oversleeps(const std::vector<double>& late) {
    std::printf(
        "  oversleep to an absolute deadline, %zu frames: median %.3f ms, p90 %.3f, p99 %.3f, "
        "max %.3f\n",
        late.size(), bench::median(late), bench::percentile(late, 0.9),
        bench::percentile(late, 0.99), bench::percentile(late, 1.0));
    for (const double cover : {0.9, 0.95, 0.99, 1.0}) {
        const double margin = bench::percentile(late, cover);
        double spin = 0, through = 0;
        int within = 0;
        for (const double o : late) {
            spin += std::max(0.0, margin - o);
            through += std::max(0.0, o - margin);
            within += o - margin <= 0.5;
        }
        const double n = static_cast<double>(late.size());
        std::printf(
            "    a margin covering %3.0f %% (%.3f ms): spins %.3f ms a frame, %.1f %% within "
            "0.5 ms, mean rate %.3f FPS\n",
            100 * cover, margin, spin / n, 100 * within / n,
            1000.0 / (1000.0 / 60.0 + through / n));
    }
}

}  // namespace outside
