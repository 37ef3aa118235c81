// The frame checker's core: which sprites exist, how long they live, and how
// a level begins, goes on and ends.
#include "tests/soak/soak_driver.h"

#include <algorithm>
#include <unordered_set>

#include "tests/soak/failure_text.h"

namespace quarnex::soak {
namespace {

using Kind = InvariantChecker::Kind;

// The most updates a sprite of each kind can survive, from its slowest motion
// and the longest way it can have to leave the screen.
long max_age(Kind kind) {
    // Age is updates_ less born, so a sprite has age 0 at the end of the frame it appears in, and
    // the number returned is the last age still allowed. For the player's shot, 51 moves take the
    // top from 511 to 1, not yet off the screen; the first of them falls in age 0, which makes 50
    // the limit.
    switch (kind) {
        case Kind::PlayerShot:
            // 10 px up from a top of 511, removed once its top is above 0: gone
            // on its 52nd update; the first comes in the frame it was fired.
            return 50;
        case Kind::AlienShot:
            // At least 4 px down per update from a top of at least 0, removed once
            // its top is below 600.
            return 150;
        case Kind::Particle:
            return 39;  // a lifetime of at most 40 updates
        case Kind::Capsule:
            return 200;  // 3 px down per update, like the alien shot
        case Kind::Ship:
            // 4 px sideways; entering from the right at x 810 it is removed once its
            // right edge is below -100, after 246 updates.
            return 245;
        default:
            return -1;  // lives as long as its level
    }
}

const char* name(Kind kind) {
    switch (kind) {
        case Kind::Cannon:
            return "cannon";
        case Kind::Alien:
            return "alien";
        case Kind::Block:
            return "bunker block";
        case Kind::PlayerShot:
            return "player bullet";
        case Kind::AlienShot:
            return "alien bullet";
        case Kind::Particle:
            return "particle";
        case Kind::Capsule:
            return "capsule";
        case Kind::Ship:
            return "mystery ship";
    }
    return "sprite";
}

// The pointer form of dynamic_cast gives null for a sprite of another class, so a sprite can be
// asked about in a group of a different type. The answer is 0 or 1 rather than a bool so that
// check_membership can add the answers up.
template <class T>
int held_by(const kit::SpriteGroup<T>& group, const kit::Sprite& s) {
    const auto* t = dynamic_cast<const T*>(&s);
    return t && group.has(*t) ? 1 : 0;
}

// The reverse of the walk in check_membership, which starts from all_sprites and cannot meet a
// sprite that is only in a group. Such a sprite would never enter tracked_, and the tracked_.at()
// lookups in the motion checks would throw on it.
template <class T>
std::optional<std::string> all_in_all_sprites(const Game& game, const kit::SpriteGroup<T>& group,
                                              const char* group_name) {
    for (const auto& m : group.view()) {
        if (!game.all_sprites.has(*m)) {
            return std::string("a member of ") + group_name + " is missing from all_sprites";
        }
    }
    return std::nullopt;
}

// The cannon is known by identity, the others by the group that holds them. The first match wins,
// so the answer is unambiguous only once check_membership has found the sprite in exactly one
// group; a sprite in none gives nullopt.
std::optional<Kind> kind_of(const Game& game, const kit::Sprite& s) {
    if (&s == game.player.get())
        return Kind::Cannon;
    if (held_by(game.aliens, s))
        return Kind::Alien;
    if (held_by(game.shields, s))
        return Kind::Block;
    if (held_by(game.player_bullets, s))
        return Kind::PlayerShot;
    if (held_by(game.alien_bullets, s))
        return Kind::AlienShot;
    if (held_by(game.particles, s))
        return Kind::Particle;
    if (held_by(game.powerups, s))
        return Kind::Capsule;
    if (held_by(game.ufo_group, s))
        return Kind::Ship;
    return std::nullopt;
}

}  // namespace

// Counts separate presses, several in one frame included: down, auto-repeat, up, down of the same
// key makes 2.
int FrameInput::presses(kit::Key key) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const kit::Event& e) {
        return e.type == kit::Event::Type::KeyDown && e.key == key && !e.repeat;
    }));
}

bool FrameInput::may_quit() const {
    return std::any_of(events.begin(), events.end(), [](const kit::Event& e) {
        return e.type == kit::Event::Type::Quit ||
               (e.type == kit::Event::Type::KeyDown && e.key == kit::Key::Q && !e.repeat);
    });
}

// ---------------------------------------------------------------------------

InvariantChecker::InvariantChecker(const Game& game) {
    cannon_ = game.player;
    for (const auto& s : game.all_sprites.view()) {
        const auto kind = kind_of(game, *s);
        // Sprites already in the game are entered as born at update 0, whatever their real age.
        // One that is in no known group passes for a cannon, a kind with no age limit, since the
        // constructor has no way to report it; check_membership does so if it is still there at
        // the first check().
        Tracked t{s, next_id_++, kind.value_or(Kind::Cannon), 0, 0, 0};
        if (const auto* alien = dynamic_cast<const Alien*>(s.get())) {
            t.points = alien->points;
            t.alien_type = alien->alien_type;
        }
        tracked_.emplace(s.get(), t);
    }
    // Has to follow the loop above: take() looks the ids up in tracked_ and would record 0 for
    // each sprite before it is filled.
    prev_ = take(game);
    // A game that has already stopped counts as having been told to quit.
    quit_sent_ = !game.running();
    // A checker made in the middle of a level takes the march as it finds it.
    march_direction_ = game.alien_direction;
}

// Call once after each step, with the input that step was given. The order matters:
// check_membership establishes what the later checks dereference without asking, and track()
// brings ids and born_now_ up to date for the level and motion checks. The first failure returns
// at once, before prev_ moves on, so a check after a failed one compares with an older frame.
std::optional<std::string> InvariantChecker::check(const Game& game, const FrameInput& input) {
    ++frames_;
    // The rules of play ran in this frame if it ends in play, or if play ended
    // in it; no event takes a game out of PLAYING.
    const bool updated = game.state == STATE_PLAYING ||
                         (game.state == STATE_GAMEOVER && prev_.state == STATE_PLAYING);
    // Only frames of play count, so sprites do not age while the start or game over screen stands
    // still.
    if (updated) {
        ++updates_;
    }
    bool level_changed = false;
    {
        // A rebuilt level has a new cannon, so a change of cannon is the sign of a new level. A
        // failed lock() covers a new cannon that happens to get the old one's address. The inner
        // scope drops this strong reference before track() runs; held longer, it would keep the
        // old cannon alive and have it reported as a leak.
        const auto cannon = cannon_.lock();
        level_changed = !cannon || cannon.get() != game.player.get();
    }
    if (level_changed) {
        cannon_ = game.player;
    }
    quit_sent_ = quit_sent_ || input.may_quit();

    if (auto failure = check_membership(game))
        return failure;
    if (auto failure = track(game, level_changed, updated))
        return failure;
    if (auto failure = check_level(game, input, level_changed, updated))
        return failure;
    if (auto failure = check_cannon(game, input, level_changed))
        return failure;
    if (auto failure = check_shots(game, input, level_changed, updated))
        return failure;
    if (auto failure = check_motion(game, level_changed, updated))
        return failure;
    // frames_ also counts frames outside play, so with an interval of 8, frame 16 is looked at if
    // the game is in play then, and otherwise the next chance is frame 24.
    if (game.state == STATE_PLAYING && frames_ % picture_interval_ == 0) {
        if (auto failure = pictures_.check(game, game.screen()))
            return failure;
    }

    peak_sprites_ = std::max(peak_sprites_, game.all_sprites.size());
    peak_player_bullets_ = std::max(peak_player_bullets_, game.player_bullets.size());
    highest_wave_ = std::max(highest_wave_, game.wave);
    if (updated) {
        // Added after check_shots has run, so during that check the queue holds earlier frames of
        // play only, at most 51 of them.
        recent_presses_.push_back(input.presses(kit::Key::Space));
        // A player bullet is fired in a frame of play and is gone 51 updates later.
        if (recent_presses_.size() > static_cast<std::size_t>(max_age(Kind::PlayerShot) + 1)) {
            recent_presses_.pop_front();
        }
    }
    // Comes last, because the checks above need prev_ to be the frame before, and because take()
    // needs the ids that track() has just given out.
    prev_ = take(game);
    return std::nullopt;
}

std::optional<std::string> InvariantChecker::check_membership(const Game& game) const {
    const auto& all = game.all_sprites.view();
    if (!game.player) {
        return "there is no cannon";
    }
    // The loop below relies on this: it skips the group count for index 0, since the cannon
    // belongs to none of the seven groups.
    if (all.empty() || all.front().get() != game.player.get()) {
        return "the cannon is not the first sprite of all_sprites";
    }
    if (game.ufo_group.size() > 1) {
        return format("%zu mystery ships at once", game.ufo_group.size());
    }
    int ships = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const kit::Sprite& s = *all[i];
        if (!game.all_sprites.has(s)) {
            return "all_sprites lists a sprite that does not know it is a member";
        }
        if (i > 0 && &s == game.player.get()) {
            return "the cannon is listed twice";
        }
        // Counted by class, so a ship that sits in a wrong group is still found, which the size of
        // ufo_group would not show.
        if (dynamic_cast<const MysteryShip*>(&s)) {
            ++ships;
        }
        if (i == 0) {
            continue;
        }
        // A sum of 0 is a sprite that no group owns, 2 or more one that would be handled under two
        // sets of rules.
        const int groups = held_by(game.aliens, s) + held_by(game.player_bullets, s) +
                           held_by(game.alien_bullets, s) + held_by(game.shields, s) +
                           held_by(game.particles, s) + held_by(game.powerups, s) +
                           held_by(game.ufo_group, s);
        if (groups != 1) {
            return format("sprite %zu of all_sprites is in %d groups besides it, not exactly one",
                          i, groups);
        }
    }
    if (ships > 1) {
        return format("%d mystery ships among the sprites", ships);
    }
    if (auto f = all_in_all_sprites(game, game.aliens, "aliens"))
        return f;
    if (auto f = all_in_all_sprites(game, game.player_bullets, "player_bullets"))
        return f;
    if (auto f = all_in_all_sprites(game, game.alien_bullets, "alien_bullets"))
        return f;
    if (auto f = all_in_all_sprites(game, game.shields, "shields"))
        return f;
    if (auto f = all_in_all_sprites(game, game.particles, "particles"))
        return f;
    if (auto f = all_in_all_sprites(game, game.powerups, "powerups"))
        return f;
    if (auto f = all_in_all_sprites(game, game.ufo_group, "ufo_group"))
        return f;
    return std::nullopt;
}

std::optional<std::string> InvariantChecker::track(const Game& game, bool level_changed,
                                                   bool updated) {
    // These pointers lead into tracked_, so last frame's must go before the loop below erases
    // entries.
    born_now_.clear();
    // Whatever has left the level must be gone by the end of the frame: a sprite
    // still alive outside all_sprites is held by something that leaks it.
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        // Dead entries are erased before the second loop searches by address. A new sprite may be
        // given the address of a dead one, and would otherwise take over its id, kind and age.
        const auto sprite = it->second.ref.lock();
        if (!sprite) {
            it = tracked_.erase(it);
            continue;
        }
        if (!game.all_sprites.has(*sprite)) {
            return format("a %s left the game but is still alive", name(it->second.kind));
        }
        ++it;
    }
    for (const auto& s : game.all_sprites.view()) {
        const Kind kind = *kind_of(game, *s);  // membership has been checked
        auto it = tracked_.find(s.get());
        if (it != tracked_.end()) {
            if (it->second.kind != kind) {
                return format("a %s turned into a %s", name(it->second.kind), name(kind));
            }
            const long limit = max_age(kind);
            // A player bullet born at update 100 passes up to update 150 and is reported at 151. A
            // negative limit switches the test off.
            if (limit >= 0 && updates_ - it->second.born > limit) {
                return format("a %s has lived %ld updates, more than its way off the screen takes",
                              name(kind), updates_ - it->second.born);
            }
            continue;
        }
        if (!updated) {
            return format("a %s appeared in a frame without play", name(kind));
        }
        if (!level_changed && (kind == Kind::Alien || kind == Kind::Block)) {
            return format("a %s was added in the middle of a level", name(kind));
        }
        // The id is fresh even where the address has been used before, which is why later
        // comparisons between frames go by id.
        Tracked t{s, next_id_++, kind, updates_, 0, 0};
        if (kind == Kind::Alien) {
            const auto& alien = static_cast<const Alien&>(*s);
            t.points = alien.points;
            t.alien_type = alien.alien_type;
        }
        // Stores the address of the entry inside the map, so tracked_ must be a container that
        // leaves its elements in place as it grows, as std::map and std::unordered_map do.
        born_now_.push_back(&tracked_.emplace(s.get(), t).first->second);
    }
    return std::nullopt;
}

std::optional<std::string> InvariantChecker::check_level(const Game& game, const FrameInput& input,
                                                         bool level_changed, bool updated) {
    // A rebuild counts as a cleared wave only if play was on and the wave rose by one, say 3 to 4.
    // Any other rebuild is taken for a new game, which must go from a screen outside play into
    // play at wave 1.
    const bool wave_cleared =
        level_changed && prev_.state == STATE_PLAYING && game.wave == prev_.wave + 1;
    const bool new_game = level_changed && !wave_cleared;
    if (new_game) {
        if (game.wave != 1 || prev_.state == STATE_PLAYING || game.state != STATE_PLAYING) {
            return format(
                "the level was rebuilt (wave %d to %d, %s to %s) with no wave cleared "
                "and no new game",
                prev_.wave, game.wave, name(prev_.state), name(game.state));
        }
        ++games_started_;
    } else if (!level_changed) {
        if (game.wave != prev_.wave) {
            return format("the wave went from %d to %d without a new level", prev_.wave, game.wave);
        }
        if (prev_.state != STATE_PLAYING && game.state == STATE_PLAYING) {
            return "a game started on the old level";
        }
    } else {
        ++waves_cleared_;
    }

    // Aliens and blocks of a level only ever go, keeping their order.
    std::vector<const kit::Sprite*> now_aliens;
    for (const auto& a : game.aliens.view())
        now_aliens.push_back(a.get());
    std::vector<const kit::Sprite*> now_blocks;
    for (const auto& b : game.shields.view())
        now_blocks.push_back(b.get());
    const auto alien_ids = ids_of(now_aliens);
    const auto block_ids = ids_of(now_blocks);
    removed_points_ = 0;
    removed_top_row_ = 0;
    // Aliens in the last snapshot that are gone now were removed in this frame, and their points
    // are summed. On a cleared wave the new formation has new ids, so the last aliens of the old
    // one are counted too. A new game throws the old formation away, so nothing is counted.
    if (!new_game) {
        const std::unordered_set<std::uint64_t> alive(alien_ids.begin(), alien_ids.end());
        for (const auto& mark : prev_.aliens) {
            if (!alive.contains(mark.id)) {
                removed_points_ += mark.points;
                removed_top_row_ += mark.alien_type == 0 ? 1 : 0;
            }
        }
    }
    if (!level_changed) {
        // Tells whether now can be made from before by deletions alone. With 3, 5, 8, 9 before, 3,
        // 8 passes by skipping 5, but 8, 3 fails because the search never goes back past 8. An id
        // that is new or listed twice also runs off the end and fails.
        auto subsequence = [](const std::vector<std::uint64_t>& now, const auto& before, auto id) {
            std::size_t j = 0;
            for (std::uint64_t x : now) {
                while (j < before.size() && id(before[j]) != x)
                    ++j;
                if (j == before.size())
                    return false;
                ++j;
            }
            return true;
        };
        if (!subsequence(alien_ids, prev_.aliens, [](const AlienMark& m) { return m.id; })) {
            return "the aliens of a level changed other than by removal";
        }
        if (!subsequence(block_ids, prev_.blocks, [](std::uint64_t id) { return id; })) {
            return "the bunker blocks of a level changed other than by removal";
        }
        // track() has already refused new sprites in such a frame, so a difference here means that
        // some were removed.
        if (!updated && game.all_sprites.size() != prev_.sprites) {
            return format("the sprites changed from %zu to %zu in a frame without play",
                          prev_.sprites, game.all_sprites.size());
        }
    }
    if (level_changed) {
        // A fresh level: the whole formation, whole bunkers, and on a cleared wave
        // nothing else, since the rebuild comes after every other rule of the frame.
        if (game.aliens.size() != 55 || game.shields.size() != 176) {
            return format("a new level has %zu aliens and %zu blocks", game.aliens.size(),
                          game.shields.size());
        }
        if (game.particles.size() != 0 || game.powerups.size() != 0) {
            return "a new level starts with particles or capsules";
        }
        // 232 is the cannon, 55 aliens and 176 blocks.
        if (wave_cleared && game.all_sprites.size() != 232) {
            return format("the next wave starts with %zu sprites, not 232",
                          game.all_sprites.size());
        }
        // Unlike a cleared wave, a new game is built before the frame is played, so shots and a
        // ship can already be there: 234 is the 232 of the level plus one alien bullet and one
        // mystery ship, with the player's bullets on top.
        if (new_game && (game.alien_bullets.size() > 1 ||
                         game.all_sprites.size() > 234 + game.player_bullets.size())) {
            return "a new game's first frame holds more than it can have made";
        }
    }
    return check_counters(game, new_game, updated, input);
}

std::vector<std::uint64_t> InvariantChecker::ids_of(
    const std::vector<const kit::Sprite*>& sprites) const {
    std::vector<std::uint64_t> ids;
    ids.reserve(sprites.size());
    for (const kit::Sprite* s : sprites) {
        const auto it = tracked_.find(s);
        // 0 stands for a sprite that tracked_ does not know.
        ids.push_back(it == tracked_.end() ? 0 : it->second.id);
    }
    return ids;
}

// Copies ids, rects and numbers instead of keeping references, so the snapshot neither holds a
// sprite alive, which track() would report, nor loses an alien's last place when it is shot. The
// game must have a cannon, as its position is read without a test.
InvariantChecker::Snapshot InvariantChecker::take(const Game& game) const {
    Snapshot s;
    s.state = game.state;
    s.score = game.score;
    s.high_score = game.high_score;
    s.lives = game.lives;
    s.wave = game.wave;
    s.total_shots = game.total_shots;
    s.total_hits = game.total_hits;
    s.ufos_destroyed = game.ufos_destroyed;
    s.shake_amount = game.shake_amount;
    s.running = game.running();
    s.cannon_x = game.player->rect.x;
    s.multi_shot_timer = game.player->multi_shot_timer;
    s.player_bullets = game.player_bullets.size();
    s.sprites = game.all_sprites.size();
    for (const auto& a : game.aliens.view()) {
        const auto it = tracked_.find(a.get());
        s.aliens.push_back(
            {it == tracked_.end() ? 0 : it->second.id, a->points, a->alien_type, a->rect});
    }
    std::vector<const kit::Sprite*> blocks;
    for (const auto& b : game.shields.view())
        blocks.push_back(b.get());
    s.blocks = ids_of(blocks);
    for (const auto& b : game.alien_bullets.view()) {
        const auto it = tracked_.find(b.get());
        s.alien_shots.emplace_back(it == tracked_.end() ? 0 : it->second.id, b->rect);
    }
    // With no ship about, s.ship stays empty, and check_capsules then considers only a ship that
    // arrived in the frame itself.
    if (const auto ship = game.ufo_group.sprite()) {
        s.ship = ship->rect;
        s.ship_speed = ship->speed;
    }
    return s;
}

}  // namespace quarnex::soak
