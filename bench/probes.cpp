// Start-up, peak memory and real pacing.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "bench/bench.h"
#include "kit/clock.h"
#include "kit/frame_loop.h"
#include "objects/constants.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct CpuTimes {
    double machine = 0;  // seconds of CPU used by everything, all cores
    double own = 0;      // seconds of CPU used by this process
};

// Takes one reading of two running totals; only the difference between two readings means
// anything. If /proc/stat can't be read the counts stay 0.
CpuTimes cpu_times() {
    CpuTimes t;
    std::ifstream stat("/proc/stat");
    std::string cpu;
    long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    // The first line sums all cores, in clock ticks since boot. The fields are positional, so
    // idle, iowait and steal have to be named here although the sum below leaves them out as time
    // not spent working.
    stat >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal;
    t.machine = static_cast<double>(user + nice + system + irq + softirq) /
                static_cast<double>(sysconf(_SC_CLK_TCK));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time together, to match the machine's total, which holds both.
    t.own = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return t;
}

long cores() {
    return sysconf(_SC_NPROCESSORS_ONLN);
}

}  // namespace

// From constructing the game (platform, window, sounds, fonts, starfield,
// level) to its first frame presented.
int probe_startup() {
    // Taken before the constructor runs, so startup_ms is the sum of the two parts printed after
    // it.
    const auto t0 = Clock::now();
    quarnex::Game game{{.seed = kSeed}};
    const auto t1 = Clock::now();
    game.step();
    const auto t2 = Clock::now();
    std::printf("startup_ms=%.3f construct_ms=%.3f first_frame_ms=%.3f\n", ms_between(t0, t2),
                ms_between(t0, t1), ms_between(t1, t2));
    return 0;
}

// Scripted play: the cannon sweeps and fires every 6 frames; a lost game goes
// back through the title into the next one.
int probe_memory() {
    using kit::Event;
    using kit::Key;
    // A fixed count of frames, stepped without waiting on a clock, so the run goes as fast as the
    // game can advance.
    constexpr long kFrames = 10000;
    quarnex::Game game{{.seed = kSeed}};
    int games = 0;
    int best_wave = 1;
    std::vector<Event> events;
    for (long frame = 0; frame < kFrames; ++frame) {
        events.clear();
        switch (game.state) {
            case quarnex::STATE_START:
                events.push_back(Event::key_down(Key::Space));
                // Counted as the start key is sent, so a game still being played when the frames
                // run out is included.
                ++games;
                break;
            case quarnex::STATE_GAMEOVER:
                events.push_back(Event::key_down(Key::R));
                break;
            case quarnex::STATE_PLAYING:
                if (frame % 6 == 0) {
                    events.push_back(Event::key_down(Key::Space));
                }
                break;
        }
        kit::KeyState held;
        // Changes side every 45 frames: left for frames 0 to 44, right for 45 to 89, left again
        // from 90.
        held.set((frame / 45) % 2 == 0 ? Key::Left : Key::Right, true);
        game.set_held_keys(held);
        game.step(events);
        best_wave = std::max(best_wave, game.wave);
    }
    rusage usage{};
    // ru_maxrss is the high-water mark of the whole process, in kilobytes on Linux, so it also
    // covers construction and whatever ran earlier in the same process.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_rss_kb=%ld frames=%ld games=%d best_wave=%d\n", usage.ru_maxrss, kFrames,
                games, best_wave);
    return 0;
}

// The real loop's shape: wait on the clock, stamp, then a whole title frame.
ClockRun measure_pacing(int frames) {
    quarnex::Game game{{.seed = kSeed}};
    kit::FrameClock clock(kit::FPS);
    std::vector<Clock::time_point> stamps;
    stamps.reserve(static_cast<std::size_t>(frames) + 1);
    ClockRun run;
    const CpuTimes before = cpu_times();
    for (int i = 0; i <= frames; ++i) {
        clock.wait();
        const auto woke = Clock::now();
        stamps.push_back(woke);
        game.step();
        if (i > 0) {  // the first frame also fills the font renderer's caches
            run.max_work_ms = std::max(run.max_work_ms, ms_between(woke, Clock::now()));
        }
    }
    const CpuTimes after = cpu_times();
    std::vector<double> stamps_s;
    for (const Clock::time_point t : stamps) {
        stamps_s.push_back(ms_between(stamps.front(), t) / 1000.0);
    }
    run.pacing = pacing_of(stamps_s);
    const double elapsed = stamps_s.back();
    const double others = (after.machine - before.machine) - (after.own - before.own);
    run.others_busy =
        std::max(0.0, others / (elapsed * static_cast<double>(std::max(1L, cores()))));
    return run;
}

}  // namespace bench
