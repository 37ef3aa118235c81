// The rules of a frame of play: the counters, the cannon and the shots fired.
#include <algorithm>

#include "objects/constants.h"
#include "tests/soak/failure_text.h"
#include "tests/soak/soak_driver.h"

namespace quarnex::soak {
namespace {

using Kind = InvariantChecker::Kind;

// The colour at the middle of a shot's picture: its opaque core.
kit::Color core_color(const kit::Sprite& shot) {
    // Only red, green and blue are copied, so the picture's own alpha takes no part in comparisons
    // with the named colours.
    const kit::Color c = shot.image.get_at(shot.image.width() / 2, shot.image.height() / 2);
    return {c.r, c.g, c.b};
}

}  // namespace

// Runs from the general to the particular: limits that hold in any frame, then the first frame of
// a new game, then frames without play, and last the changes between two frames of one game. prev_
// holds the counters of the frame before, and the first broken rule is returned.
std::optional<std::string> InvariantChecker::check_counters(const Game& game, bool new_game,
                                                            bool updated, const FrameInput& input) {
    if (game.shake_amount < 0 || game.shake_amount > 20) {
        return format("shake_amount is %d", game.shake_amount);
    }
    if (game.lives < 0 || game.lives > 3) {
        return format("lives is %d", game.lives);
    }
    if (game.state == STATE_PLAYING && game.lives < 1) {
        return "still playing with no life left";
    }
    if (game.score < 0 || game.score % 10 != 0) {
        return format("score is %d", game.score);
    }
    if (game.high_score < prev_.high_score) {
        return format("high_score fell from %d to %d", prev_.high_score, game.high_score);
    }
    if (prev_.running == false && game.running()) {
        return "running came back on";
    }
    // The game may stop running only after the driver has sent something that asks for it, which
    // quit_sent_ records.
    if (!quit_sent_ && !game.running()) {
        return "running turned off with no quit request and no Q";
    }
    const int spaces = input.presses(kit::Key::Space);
    if (new_game) {
        if (game.score != 0 || game.lives != 3 || game.total_hits != 0 ||
            game.ufos_destroyed != 0) {
            return format("a new game starts with score %d, lives %d, hits %d, ships %d",
                          game.score, game.lives, game.total_hits, game.ufos_destroyed);
        }
        // In the first frame the bullets in the list must match the shots counted exactly, and one
        // press of Space can account for at most three.
        if (game.total_shots != static_cast<int>(game.player_bullets.size()) ||
            game.total_shots > 3 * spaces) {
            return format("a new game's first frame counts %d shots for %zu bullets",
                          game.total_shots, game.player_bullets.size());
        }
        if (game.high_score != prev_.high_score) {
            return "starting a game changed high_score";
        }
        // Leaves before the comparisons below, which would set the new game's score and lives
        // against those of the game before.
        return std::nullopt;
    }
    // Without an update the counters are frozen, the shake included: it may not even count down.
    if (!updated) {
        if (game.score != prev_.score || game.lives != prev_.lives ||
            game.total_shots != prev_.total_shots || game.total_hits != prev_.total_hits ||
            game.ufos_destroyed != prev_.ufos_destroyed ||
            game.shake_amount != prev_.shake_amount || game.high_score != prev_.high_score) {
            return format("the counters changed in a frame without play (%s)", name(game.state));
        }
        return std::nullopt;
    }
    // A frame of the same game.
    if (game.score < prev_.score) {
        return format("score fell from %d to %d", prev_.score, game.score);
    }
    if (game.total_shots < prev_.total_shots || game.total_hits < prev_.total_hits ||
        game.ufos_destroyed < prev_.ufos_destroyed) {
        return "a shot, hit or ship count fell within a game";
    }
    // Three is the most a single press can add, so two presses in one frame allow up to six shots.
    if (game.total_shots - prev_.total_shots > 3 * spaces) {
        return format("%d shots counted for %d presses of Space",
                      game.total_shots - prev_.total_shots, spaces);
    }
    const int ships_down = game.ufos_destroyed - prev_.ufos_destroyed;
    if (ships_down > 1) {
        return format("%d mystery ships shot down in one frame", ships_down);
    }
    // What remains of the score's rise after the removed aliens' points must come from a mystery
    // ship. If the score goes from 120 to 350 with 30 alien points, the bonus is 200, which passes
    // with one ship down and fails with none.
    const int bonus = (game.score - prev_.score) - removed_points_;
    if (ships_down == 0 ? bonus != 0 : (bonus != 100 && bonus != 200 && bonus != 300)) {
        return format("score rose by %d for %d alien points and %d ships", game.score - prev_.score,
                      removed_points_, ships_down);
    }
    // A kill implies a hit, but not the reverse: hits may rise without anything being shot down.
    if ((removed_points_ > 0 || ships_down > 0) && game.total_hits == prev_.total_hits) {
        return "something was shot down without a hit being counted";
    }
    if (game.lives > prev_.lives || prev_.lives - game.lives > 1) {
        return format("lives went from %d to %d in one frame", prev_.lives, game.lives);
    }
    // Losing a life must leave the shake at its full 20 in the same frame, not already counted
    // down to 19.
    if (game.lives < prev_.lives && game.shake_amount != 20) {
        return format("a life was lost but the shake is %d", game.shake_amount);
    }
    // The shake either drops by one, stopping at 0, or is set to one of three strengths. From 12,
    // the values 11, 8, 12 and 20 pass, while 10 fails.
    const int countdown = std::max(prev_.shake_amount - 1, 0);
    if (game.shake_amount != countdown && game.shake_amount != 8 && game.shake_amount != 12 &&
        game.shake_amount != 20) {
        return format("shake went from %d to %d", prev_.shake_amount, game.shake_amount);
    }
    if (game.state == STATE_GAMEOVER) {
        ++games_finished_;
        // Negative lives were rejected above, so this is the case of exactly none left. The best
        // score must then be the larger of the old best and the final score.
        if (game.lives <= 0) {
            if (game.high_score != std::max(prev_.high_score, game.score)) {
                return format("the last life was lost with score %d and best %d, leaving best %d",
                              game.score, prev_.high_score, game.high_score);
            }
        } else {
            // With lives left, only an alien that has come down to the cannon can end the game; a
            // bottom edge level with the cannon's top already counts.
            const bool invaded = std::any_of(
                game.aliens.view().begin(), game.aliens.view().end(),
                [&](const auto& a) { return a->rect.bottom() >= game.player->rect.top(); });
            if (!invaded) {
                return format("the game ended with %d lives and no alien at the cannon",
                              game.lives);
            }
            if (game.high_score != prev_.high_score) {
                return "an invasion changed high_score";
            }
            // Counted only once the invasion has passed its checks, whereas games_finished_ goes
            // up for any game over.
            ++invasions_;
        }
    } else if (game.high_score != prev_.high_score) {
        return "high_score changed while the game went on";
    }
    return std::nullopt;
}

// Checks the cannon's place by itself first, then its movement since the frame before where the
// two frames can be compared.
std::optional<std::string> InvariantChecker::check_cannon(const Game& game, const FrameInput& input,
                                                          bool level_changed) {
    const kit::Rect& r = game.player->rect;
    if (game.state == STATE_PLAYING) {
        if (r.top() != 535 || r.w != 50 || r.h != 35) {
            return format("the cannon stands at %d, %d, %d, %d", r.x, r.y, r.w, r.h);
        }
        // The cannon starts at 375 and moves in steps of 6, and both limits lie 63 steps away: 375
        // - 378 is -3 and 375 + 378 is 753. The remainder may be negative to the left of the
        // start, so it is compared with zero only.
        if (r.x < -3 || r.x > 753 || (r.x - 375) % 6 != 0) {
            return format("the cannon's x is %d, not 375 + 6k within -3 to 753", r.x);
        }
    }
    // After a change of level, or when the last frame was not play, the earlier position is no
    // basis for judging a move.
    if (level_changed || prev_.state != STATE_PLAYING) {
        return std::nullopt;
    }
    const bool life_lost = game.lives < prev_.lives;
    // A lost life puts the cannon back at the start and ends its multi-shot time. That jump can be
    // far more than 6 pixels, so the movement check is left out. On the last life there is no such
    // reset, and the movement check still applies.
    if (life_lost && game.lives > 0) {
        if (r.x != 375 || game.player->multi_shot_timer != 0) {
            return format("after a lost life the cannon is at x %d with %d multi-shot frames", r.x,
                          game.player->multi_shot_timer);
        }
        return std::nullopt;
    }
    // With an arrow held, either direction passes, and so does standing still; only the size of
    // the step is limited.
    const int dx = r.x - prev_.cannon_x;
    const bool arrows = input.held.held(kit::Key::Left) || input.held.held(kit::Key::Right);
    if (dx < -6 || dx > 6 || (!arrows && dx != 0)) {
        return format("the cannon moved %d px with %s held", dx, arrows ? "arrows" : "no arrow");
    }
    return std::nullopt;
}

// Sorts the objects born in this frame by kind, then holds each number against what could have
// caused it: presses of Space, counted shots, multi-shot time, removed aliens and ships shot down.
std::optional<std::string> InvariantChecker::check_shots(const Game& game, const FrameInput& input,
                                                         bool level_changed, bool updated) {
    int new_single = 0;
    int new_spread = 0;
    int new_alien = 0;
    int new_ships = 0;
    int new_particles = 0;
    int new_capsules = 0;
    for (const Tracked* t : born_now_) {
        const auto sprite = t->ref.lock();
        switch (t->kind) {
            // The core's colour is what tells the two kinds of player shot apart: green for a
            // single shot, yellow for one of a spread.
            case Kind::PlayerShot: {
                const kit::Color c = core_color(*sprite);
                if (c == GREEN) {
                    ++new_single;
                } else if (c == YELLOW) {
                    ++new_spread;
                } else {
                    return format("a player bullet with core %d, %d, %d", c.r, c.g, c.b);
                }
                break;
            }
            case Kind::AlienShot:
                if (core_color(*sprite) != RED) {
                    return "an alien bullet that is not red";
                }
                ++new_alien;
                break;
            case Kind::Ship:
                ++new_ships;
                break;
            case Kind::Particle:
                ++new_particles;
                break;
            case Kind::Capsule:
                ++new_capsules;
                break;
            default:
                break;
        }
    }
    const int spaces = input.presses(kit::Key::Space);
    if (new_single + new_spread > 3 * spaces) {
        return format("%d player bullets from %d presses of Space", new_single + new_spread,
                      spaces);
    }
    // The limit has one side only: fewer new bullets than counted shots pass. It is left out on a
    // change of level, where prev_ does not serve as a starting point.
    if (!level_changed && new_single + new_spread > game.total_shots - prev_.total_shots) {
        return format("%d new player bullets but %d counted", new_single + new_spread,
                      game.total_shots - prev_.total_shots);
    }
    // Single shots are fired only with fewer than three bullets in flight and
    // no multi-shot time; spreads only with multi-shot time. Both read the
    // cannon as the previous frame left it, since the keys come before its update.
    const std::size_t in_flight = level_changed ? 0 : prev_.player_bullets;
    const int multi = level_changed ? 0 : prev_.multi_shot_timer;
    if (new_single > 0 && (multi > 0 || in_flight + new_single > 3)) {
        return format("%d single shots fired with %zu in flight and %d multi-shot frames",
                      new_single, in_flight, multi);
    }
    if (new_spread > 0 && multi == 0) {
        return "a spread fired without multi-shot time";
    }
    // This counts the bullets now in the list, old and new, while the check above started from the
    // previous frame's number.
    std::size_t singles = 0;
    for (const auto& b : game.player_bullets.view()) {
        singles += core_color(*b) == GREEN ? 1 : 0;
    }
    if (singles > 3) {
        return format("%zu single shots in flight", singles);
    }
    // Adds the remembered presses to this frame's. Each press can leave at most three bullets, so
    // one press now and four remembered allow fifteen in flight.
    if (updated) {
        int presses = spaces;
        for (int p : recent_presses_)
            presses += p;
        if (game.player_bullets.size() > 3 * static_cast<std::size_t>(presses)) {
            return format("%zu player bullets in flight from %d presses in their lifetime",
                          game.player_bullets.size(), presses);
        }
    }
    if (new_alien > 1) {
        return format("%d aliens fired in one frame", new_alien);
    }
    if (new_ships > 1) {
        return format("%d mystery ships arrived in one frame", new_ships);
    }
    // Several explosions may begin in one frame, so 0, 15 and 30 pass, while 20 means a burst is
    // incomplete.
    if (new_particles % 15 != 0) {
        return format("%d new particles, not 15 per explosion", new_particles);
    }
    // The ship count is compared only within a level; after a change, just the removed top-row
    // aliens can account for a capsule.
    const int ships_down = level_changed ? 0 : game.ufos_destroyed - prev_.ufos_destroyed;
    if (new_capsules > removed_top_row_ + ships_down) {
        return format("%d capsules dropped by %d top-row aliens and %d ships", new_capsules,
                      removed_top_row_, ships_down);
    }
    return std::nullopt;
}

}  // namespace quarnex::soak
