/*
 * Plays one seeded run: the random player picks a frame's input, the game takes its keys and
 * events, and the checker compares the outcome with the frame before. A broken rule, an exception
 * or a stop request ends the loop early. The totals are copied out of the checker after the loop
 * in each of these cases. Game and player are both seeded from the one soak seed, so that seed is
 * enough to replay the run.
 */
#include "tests/soak/soak_driver.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace quarnex::soak {

// Unsigned arithmetic wraps and the multiplier is odd, so two different soak seeds never give the
// same game seed.
std::uint64_t game_seed_for(std::uint64_t soak_seed) {
    return soak_seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
}

namespace {

// Sums up where the game stands, to tell two runs apart.
std::uint64_t fingerprint(const Game& game) {
    std::uint64_t h = 1469598103934665603ull;
    // Each value is folded in before the multiplication, which makes the result depend on order as
    // well as content.
    auto mix = [&](long long v) {
        h ^= static_cast<std::uint64_t>(v);
        h *= 1099511628211ull;
    };
    for (long long v :
         {static_cast<long long>(game.state), static_cast<long long>(game.score),
          static_cast<long long>(game.high_score), static_cast<long long>(game.wave),
          static_cast<long long>(game.lives), static_cast<long long>(game.total_shots),
          static_cast<long long>(game.total_hits)}) {
        mix(v);
    }
    for (const auto& s : game.all_sprites.view()) {
        mix(s->rect.x);
        mix(s->rect.y);
        mix(s->rect.w);
        mix(s->rect.h);
    }
    return h;
}

}  // namespace

SoakResult run_soak(const SoakOptions& options) {
    SoakResult result;
    Game game({.seed = game_seed_for(options.seed)});
    InvariantChecker checker(game);
    RandomPlayer player(options.seed);
    for (long f = 0; f < options.frames; ++f) {
        const FrameInput input = player.next(game);
        // Counted before the step, so a frame that throws or fails is included: f = 0 gives 1.
        result.frames = f + 1;
        try {
            game.set_held_keys(input.held);
            game.step(input.events);
            result.failure = checker.check(game, input);
        } catch (const std::exception& e) {
            result.failure = std::string("the frame threw: ") + e.what();
        }
        // Leaving here keeps a failing run from also being marked as interrupted.
        if (result.failure) {
            break;
        }
        if (options.report_every > 0 && result.frames % options.report_every == 0) {
            std::printf(
                "  frame %ld: games %ld (%ld by invasion), waves cleared %ld, "
                "highest wave %d\n",
                result.frames, checker.games_finished(), checker.invasions(),
                checker.waves_cleared(), checker.highest_wave());
            std::fflush(stdout);
        }
        if (options.stop_requested && options.stop_requested()) {
            result.interrupted = true;
            break;
        }
    }
    result.games_started = checker.games_started();
    result.games_finished = checker.games_finished();
    result.invasions = checker.invasions();
    result.waves_cleared = checker.waves_cleared();
    result.highest_wave = checker.highest_wave();
    result.peak_sprites = checker.peak_sprites();
    result.peak_player_bullets = checker.peak_player_bullets();
    result.fingerprint = fingerprint(game);
    return result;
}

}  // namespace quarnex::soak
