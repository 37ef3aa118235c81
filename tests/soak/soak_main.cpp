// quarnex_soak: plays the real game headless with a seeded random player and
// checks the rules after every frame.
//
//   quarnex_soak [--seed N] [--frames N] [--runs N] [--report N]
//
// --runs plays that many games objects one after another, with seeds N, N+1, ...
// Each seed's highest wave is printed as it ends. Exits 0 when every frame held, 1 on the first
// broken rule (with the seed and frame that reproduce it), 2 on bad arguments. SIGINT or
// SIGTERM ends the run after the current frame with the summary so far, and the exit status
// 128 + the signal's number (130, 143).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/soak/soak_driver.h"
#include "tests/soak/soak_process.h"

namespace {

bool parse(int argc, char** argv, quarnex::soak::SoakOptions& options, long& runs) {
    for (int i = 1; i < argc; ++i) {
        auto value = [&](long long& out) {
            if (i + 1 >= argc)
                return false;
            char* end = nullptr;
            out = std::strtoll(argv[++i], &end, 10);
            return *end == '\0' && out >= 0;
        };
        long long v = 0;
        if (std::strcmp(argv[i], "--seed") == 0 && value(v)) {
            options.seed = static_cast<std::uint64_t>(v);
        } else if (std::strcmp(argv[i], "--frames") == 0 && value(v)) {
            options.frames = static_cast<long>(v);
        } else if (std::strcmp(argv[i], "--runs") == 0 && value(v) && v > 0) {
            runs = static_cast<long>(v);
        } else if (std::strcmp(argv[i], "--report") == 0 && value(v)) {
            options.report_every = static_cast<long>(v);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    quarnex::soak::Interrupts interrupts;
    quarnex::soak::SoakOptions options;
    options.stop_requested = [&interrupts] { return interrupts.arrived(); };
    long runs = 1;
    if (!parse(argc, argv, options, runs)) {
        std::fprintf(stderr, "usage: %s [--seed N] [--frames N] [--runs N] [--report N]\n",
                     argv[0]);
        return 2;
    }
    // Headless unless the caller chose drivers; this is a test tool, not the game.
    quarnex::soak::default_environment("SDL_VIDEODRIVER", "dummy");
    quarnex::soak::default_environment("SDL_AUDIODRIVER", "dummy");

    const auto started = std::chrono::steady_clock::now();
    long total_frames = 0;
    long games = 0;
    long invasions = 0;
    long waves = 0;
    int highest_wave = 1;
    std::size_t peak_sprites = 0;
    std::size_t peak_bullets = 0;
    long runs_played = 0;
    const std::uint64_t first_seed = options.seed;
    for (long r = 0; r < runs && !interrupts.arrived(); ++r) {
        ++runs_played;
        options.seed = first_seed + static_cast<std::uint64_t>(r);
        const quarnex::soak::SoakResult result = quarnex::soak::run_soak(options);
        total_frames += result.frames;
        games += result.games_finished;
        invasions += result.invasions;
        waves += result.waves_cleared;
        highest_wave = std::max(highest_wave, result.highest_wave);
        peak_sprites = std::max(peak_sprites, result.peak_sprites);
        peak_bullets = std::max(peak_bullets, result.peak_player_bullets);
        if (result.failure) {
            std::printf("SOAK FAILURE at seed %llu, frame %ld: %s\n",
                        static_cast<unsigned long long>(options.seed), result.frames,
                        result.failure->c_str());
            std::printf("reproduce: %s --seed %llu --frames %ld\n", argv[0],
                        static_cast<unsigned long long>(options.seed), result.frames);
            return 1;
        }
        std::printf("seed %llu: highest wave %d, %ld games finished, %ld waves cleared%s\n",
                    static_cast<unsigned long long>(options.seed), result.highest_wave,
                    result.games_finished, result.waves_cleared,
                    result.interrupted ? " (interrupted)" : "");
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A signal after the last frame finds the work done: it is left unanswered.
    const bool interrupted = interrupts.status() != 0;
    if (interrupted) {
        std::printf(
            "soak interrupted by %s: %ld frames over %ld run(s) from seed %llu, "
            "every frame held\n",
            interrupts.name(), total_frames, runs_played,
            static_cast<unsigned long long>(first_seed));
    } else {
        std::printf("soak passed: %ld frames over %ld run(s) from seed %llu\n", total_frames,
                    runs_played, static_cast<unsigned long long>(first_seed));
    }
    std::printf("  games finished %ld (%ld by invasion), waves cleared %ld, highest wave %d\n",
                games, invasions, waves, highest_wave);
    std::printf("  peak sprites %zu, peak player bullets %zu\n", peak_sprites, peak_bullets);
    std::printf("  %.1f s, %.0f frames per second simulated, peak memory %ld KiB\n", seconds,
                seconds > 0 ? total_frames / seconds : 0.0, quarnex::soak::peak_memory_kib());
    return interrupts.status();
}
