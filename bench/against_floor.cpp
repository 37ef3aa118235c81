/*
 * Prints the game's figures beside the floor's and counts the targets the game misses. Rows with a
 * target share one Verdicts tally; the rest only show numbers. CPU per frame comes first, then the
 * launch and its parts if it was timed, then pacing. The launch is judged on what median_left
 * finds after taking the required work off launch by launch.
 */
#include "bench/against_floor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/stats.h"

namespace outside {
namespace {

struct Verdicts {
    int missed = 0;
    int met = 0;
    // Counts the verdict as well as wording it, so it must run exactly once for each target.
    const char* tell(bool ok) {
        ++(ok ? met : missed);
        return ok ? "ok" : "MISSED";
    }
};

// The median of one start-up part over the launches.
double median_part(const Figures& f, double (*part)(const StartUp&)) {
    std::vector<double> ms;
    for (const StartUp& s : f.start_up) {
        ms.push_back(part(s));
    }
    return ms.empty() ? 0 : bench::median(ms);
}

// Each launch less its required start-up work, `extra_libraries_ms` included:
// the median of what is left.
double median_left(const Figures& f, double extra_libraries_ms) {
    // Without one start-up record per launch the lists cannot be paired by index, so the whole
    // launch time stands, with not even extra_libraries_ms taken off.
    if (f.start_up.size() != f.launch_ms.size()) {
        return bench::median(f.launch_ms);
    }
    std::vector<double> left;
    for (std::size_t i = 0; i < f.launch_ms.size(); ++i) {
        // Launches of 100, 120 and 200 ms with required work of 40, 70 and 130 ms leave 60, 50 and
        // 70, median 60; subtracting one median from the other would give 50.
        left.push_back(f.launch_ms[i] - f.start_up[i].required_ms() - extra_libraries_ms);
    }
    return bench::median(left);
}

}  // namespace

int print_against_floor(const std::string& title, const Figures& game, const Figures& floor,
                        bool with_launch) {
    Verdicts v;
    std::printf("  %-44s %12s %12s %8s  %-18s\n", title.c_str(), "game", "floor", "x floor",
                "target");
    const auto shown = [](const std::string& figure, double g, double f) {
        std::printf("  %-44s %9.3f ms %9.3f ms %7.2fx\n", figure.c_str(), g, f, f > 0 ? g / f : 0);
    };
    const auto game_only = [](const std::string& figure, double g) {
        std::printf("  %-44s %9.3f ms\n", figure.c_str(), g);
    };
    const auto ratio_row = [&](const char* figure, double g, double f, double most) {
        // A floor of 0 prints as 0.00x, which would pass the limit, so the verdict also requires f
        // > 0 and counts such a row as missed.
        const double ratio = f > 0 ? g / f : 0;
        std::printf("  %-44s %9.3f ms %9.3f ms %7.2fx  <= %.2fx floor      %s\n", figure, g, f,
                    ratio, most, v.tell(f > 0 && ratio <= most));
    };
    const auto frame_rows = [&](const char* scene, double cpu, double floor_cpu, double texts_cpu,
                                double texts) {
        shown(std::string("CPU per frame, ") + scene, cpu, floor_cpu);
        char line[64];
        std::snprintf(line, sizeof line, "  of it, SDL_ttf rendering %.1f texts, %s", texts, scene);
        game_only(line, texts_cpu);
        // Only the game's side has text rendering taken off: 2.0 ms of CPU with 0.8 ms of texts,
        // over a floor of 1.0 ms, is 1.20x and meets the target.
        ratio_row((std::string("  the game's own work, ") + scene).c_str(), cpu - texts_cpu,
                  floor_cpu, 1.3);
    };
    frame_rows("title", game.title_cpu_ms, floor.title_cpu_ms, game.title_texts_cpu_ms,
               game.title_texts);
    frame_rows("playing", game.play_cpu_ms, floor.play_cpu_ms, game.play_texts_cpu_ms,
               game.play_texts);
    // When false, the launch target is neither met nor missed, and the total is five targets
    // instead of six.
    if (with_launch) {
        shown("launch to first frame, median", bench::median(game.launch_ms),
              bench::median(floor.launch_ms));
        const auto libraries = [](const StartUp& s) { return s.libraries_ms; };
        const double game_libraries = median_part(game, libraries);
        const double floor_libraries = median_part(floor, libraries);
        // The game links SDL2_mixer and the floor does not: the loader maps
        // the mixer's decoder libraries before main, part of having a mixer.
        const double mixer_libraries = std::max(0.0, game_libraries - floor_libraries);
        shown("  to the libraries loaded", game_libraries, floor_libraries);
        game_only("  of it, the fonts found and opened",
                  median_part(game, [](const StartUp& s) { return s.fonts_ms; }));
        game_only("  of it, the mixer's libraries (game's - floor's)", mixer_libraries);
        game_only("  of it, the mixer opened",
                  median_part(game, [](const StartUp& s) { return s.mixer_ms; }));
        game_only("  of it, the sounds synthesized",
                  median_part(game, [](const StartUp& s) { return s.sounds_ms; }));
        ratio_row("  launch: what is left, median", median_left(game, mixer_libraries),
                  bench::median(floor.launch_ms), 1.1);
    }
    // The bar moves with the floor: 98.2 % passes beside 98.0 % and misses beside 98.5 %. A tie
    // passes.
    std::printf("  %-44s %10.3f %% %10.3f %% %8s  >= the floor's     %s\n",
                "pacing: within 0.5 ms of 16.667 ms", 100 * game.within_half_ms,
                100 * floor.within_half_ms, "",
                v.tell(game.within_half_ms >= floor.within_half_ms));
    std::printf("  %-44s %9.3f ms %9.3f ms %8s  <= the floor's     %s\n",
                "pacing: p99.5 of |deviation|", game.p995_dev_ms, floor.p995_dev_ms, "",
                v.tell(game.p995_dev_ms <= floor.p995_dev_ms));
    std::printf("  %-44s %8.3f FPS %8.3f FPS %8s  60.00 +/- 0.05     %s\n", "pacing: mean rate",
                game.mean_fps, floor.mean_fps, "", v.tell(std::abs(game.mean_fps - 60.0) <= 0.05));
    std::printf("  %s: %d of %d targets met\n", title.c_str(), v.met, v.met + v.missed);
    return v.missed;
}

}  // namespace outside
