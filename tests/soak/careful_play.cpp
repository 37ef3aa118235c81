#include "tests/soak/careful_play.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "app/pace.h"

namespace quarnex::soak {
namespace {

constexpr int STEP = 6;       // the cannon's move per frame
constexpr int LEFTMOST = -3;  // the cannon's x keeps to 375 + 6k
constexpr int RIGHTMOST = 753;
constexpr int SHOT_TOP = 511;  // a new shot's top after its first move
constexpr int HORIZON = 14;    // frames ahead that a falling shot counts as a threat
constexpr int ROOM = 4;        // pixels kept clear on each side of a shot

// An x of the cannon's left edge that a falling shot will hit: (low, high), open.
struct Danger {
    int low = 0;
    int high = 0;
    bool covers(int x) const { return x > low && x < high; }
};

// A bunker block under the shot will take it before it reaches the cannon.
bool bunker_stops(const Game& game, const kit::Rect& shot) {
    return std::any_of(game.shields.view().begin(), game.shields.view().end(), [&](const auto& b) {
        return b->rect.left() < shot.right() && b->rect.right() > shot.left() &&
               b->rect.top() >= shot.top();
    });
}

std::vector<Danger> dangers(const Game& game) {
    const kit::Rect& cannon = game.player->rect;
    std::vector<Danger> out;
    for (const auto& b : game.alien_bullets.view()) {
        const kit::Rect& r = b->rect;
        const int fall = std::max(1, static_cast<int>(b->speed_y));
        const bool near = r.bottom() + fall * HORIZON >= cannon.top() && r.top() < cannon.bottom();
        if (near && !bunker_stops(game, r)) {
            out.push_back({r.left() - cannon.w - ROOM, r.right() + ROOM});
        }
    }
    return out;
}

bool threatened(const std::vector<Danger>& ds, int x) {
    return std::any_of(ds.begin(), ds.end(), [&](const Danger& d) { return d.covers(x); });
}

// Steps to the nearest place out of every shot's way; 0 when cornered.
int escape(const std::vector<Danger>& ds, int x) {
    for (int k = 1; k * STEP <= RIGHTMOST - LEFTMOST; ++k) {
        const int left = x - k * STEP;
        const int right = x + k * STEP;
        if (right <= RIGHTMOST && !threatened(ds, right))
            return 1;
        if (left >= LEFTMOST && !threatened(ds, left))
            return -1;
    }
    return 0;
}

// Where a shot fired now meets the lowest alien of a column, allowing for the
// march steps the formation makes while the shot climbs.
struct Target {
    int x = 0;       // centre the cannon wants
    int bottom = 0;  // of the alien
};

std::optional<Target> lowest_in_reach(const Game& game) {
    std::map<int, const Alien*> lowest;  // by column, the alien's x
    for (const auto& a : game.aliens.view()) {
        const Alien*& low = lowest[a->rect.x];
        if (!low || a->rect.bottom() > low->rect.bottom())
            low = a.get();
    }
    const int centre = game.player->rect.centerx();
    const int interval = pace::march_interval(game.base_move_interval, game.aliens.size());
    std::optional<Target> best;
    int best_score = 0;
    for (const auto& [column, a] : lowest) {
        const int climb = std::max(0, (SHOT_TOP - a->rect.bottom()) / 10);
        const int beats = (game.move_timer + climb) / interval;
        const int x = a->rect.centerx() + 12 * game.alien_direction * beats;
        const int score = a->rect.bottom() - std::abs(x - centre);
        if (!best || score > best_score) {
            best = Target{x, a->rect.bottom()};
            best_score = score;
        }
    }
    return best;
}

// A capsule the cannon can still reach before it lands.
std::optional<int> catchable_capsule(const Game& game) {
    const kit::Rect& cannon = game.player->rect;
    std::optional<int> best;
    for (const auto& c : game.powerups.view()) {
        const int frames = (cannon.top() - c->rect.bottom()) / 3;
        const int way = std::abs(c->rect.centerx() - cannon.centerx()) - (cannon.w + c->rect.w) / 2;
        if (frames > 0 && way <= STEP * frames &&
            (!best ||
             std::abs(c->rect.centerx() - cannon.centerx()) < std::abs(*best - cannon.centerx()))) {
            best = c->rect.centerx();
        }
    }
    return best;
}

}  // namespace

CarefulMove careful_move(const Game& game, CarefulStyle style) {
    const kit::Rect& cannon = game.player->rect;
    CarefulMove move;
    int wanted = cannon.x;
    if (style.aim) {
        if (const auto target = lowest_in_reach(game)) {
            wanted = target->x - cannon.w / 2;
            move.fire = std::abs(target->x - cannon.centerx()) <= STEP + 3;
        }
        if (const auto capsule = catchable_capsule(game)) {
            wanted = *capsule - cannon.w / 2;
        }
    }
    wanted = std::clamp(wanted, LEFTMOST, RIGHTMOST);
    const std::vector<Danger> ds = style.dodge ? dangers(game) : std::vector<Danger>{};
    if (threatened(ds, cannon.x)) {
        move.direction = escape(ds, cannon.x);
    } else if (std::abs(wanted - cannon.x) >= STEP / 2) {
        const int direction = wanted < cannon.x ? -1 : 1;
        move.direction = threatened(ds, cannon.x + direction * STEP) ? 0 : direction;
    }
    return move;
}

}  // namespace quarnex::soak
