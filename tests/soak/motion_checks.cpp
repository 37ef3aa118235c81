// Where the formation, the alien shots and the capsules may go, and where they
// may come from.
#include <algorithm>
#include <unordered_map>

#include "tests/soak/failure_text.h"
#include "tests/soak/soak_driver.h"

namespace quarnex::soak {
namespace {

constexpr int SIDE_STEP = 12;
constexpr int DROP = 22;
constexpr int RIGHT_MARGIN = 780;  // 20 px short of either edge
constexpr int LEFT_MARGIN = 20;

// Whole pixels an alien shot falls per frame: its speed is 4 + 0.4 a wave up
// to 8, and every move drops the fraction (4.4 falls 4, 5.2 falls 5).
int alien_shot_fall(int wave) {
    constexpr int by_wave[] = {4, 4, 5, 5, 6, 6, 6, 7, 7};  // waves 1 to 9
    return wave <= 9 ? by_wave[wave - 1] : 8;
}

// Top of the first row when a wave starts: 72 at wave 1, 12 px lower with each
// wave, and never below 220.
int formation_top(int wave) {
    return std::min(220, 72 + 12 * (wave - 1));
}

struct Spot {
    int x = 0;  // centre
    int y = 0;  // bottom
    friend bool operator==(const Spot&, const Spot&) = default;
};

Spot bottom_centre(const kit::Rect& r) {
    return {r.x + r.w / 2, r.y + r.h};
}

kit::Rect moved(kit::Rect r, kit::Point by) {
    r.x += by.x;
    r.y += by.y;
    return r;
}

}  // namespace

std::optional<std::string> InvariantChecker::check_motion(const Game& game, bool level_changed,
                                                          bool updated) {
    march_ = {0, 0};
    if (level_changed) {
        march_direction_ = 1;
        if (auto failure = check_formation(game))
            return failure;
    } else if (auto failure = check_march(game, updated)) {
        return failure;
    }
    if (auto failure = check_alien_shots(game, level_changed, updated))
        return failure;
    return level_changed ? std::nullopt : check_capsules(game);
}

std::optional<std::string> InvariantChecker::check_formation(const Game& game) const {
    constexpr int types[] = {0, 1, 1, 2, 2};  // by row, top to bottom
    constexpr int points[] = {30, 20, 10};    // by type
    int k = 0;
    for (const auto& a : game.aliens.view()) {
        const int row = k / 11;
        const kit::Rect want{90 + 55 * (k % 11), formation_top(game.wave) + 45 * row, 42, 32};
        if (a->rect.x != want.x || a->rect.y != want.y || a->rect.w != want.w ||
            a->rect.h != want.h || a->alien_type != types[row] || a->points != points[types[row]]) {
            return format(
                "alien %d of a new wave %d stands at %d, %d as type %d worth %d, not at %d, %d "
                "as type %d",
                k, game.wave, a->rect.x, a->rect.y, a->alien_type, a->points, want.x, want.y,
                types[row]);
        }
        ++k;
    }
    return std::nullopt;
}

std::optional<std::string> InvariantChecker::check_march(const Game& game, bool updated) {
    std::unordered_map<std::uint64_t, kit::Rect> before;
    for (const auto& mark : prev_.aliens)
        before.emplace(mark.id, mark.rect);
    std::optional<kit::Point> move;
    for (const auto& a : game.aliens.view()) {
        const auto was = before.find(tracked_.at(a.get()).id);  // aliens only go
        if (was == before.end()) {
            continue;
        }
        const kit::Point d{a->rect.x - was->second.x, a->rect.y - was->second.y};
        if (move && d != *move) {
            return format("two aliens moved differently in one frame: %d, %d and %d, %d", move->x,
                          move->y, d.x, d.y);
        }
        move = d;
    }
    if (!move || *move == kit::Point{0, 0}) {
        return std::nullopt;
    }
    if (!updated) {
        return format("the formation moved %d, %d in a frame without play", move->x, move->y);
    }
    // The margin is looked for before the move, on the side the formation heads to.
    const bool at_margin =
        std::any_of(prev_.aliens.begin(), prev_.aliens.end(), [&](const AlienMark& m) {
            return march_direction_ > 0 ? m.rect.right() >= RIGHT_MARGIN
                                        : m.rect.left() <= LEFT_MARGIN;
        });
    if (at_margin && *move != kit::Point{0, DROP}) {
        return format("the formation moved %d, %d at the %s margin instead of dropping %d", move->x,
                      move->y, march_direction_ > 0 ? "right" : "left", DROP);
    }
    if (!at_margin && *move != kit::Point{SIDE_STEP * march_direction_, 0}) {
        return format("the formation moved %d, %d away from the margins, not %d, 0", move->x,
                      move->y, SIDE_STEP * march_direction_);
    }
    if (at_margin) {
        march_direction_ = -march_direction_;
    }
    march_ = *move;
    return std::nullopt;
}

std::optional<std::string> InvariantChecker::check_alien_shots(const Game& game, bool level_changed,
                                                               bool updated) {
    std::unordered_map<std::uint64_t, kit::Rect> before;
    if (!level_changed) {
        for (const auto& [id, rect] : prev_.alien_shots)
            before.emplace(id, rect);
    }
    const int fall = updated ? alien_shot_fall(game.wave) : 0;
    for (const auto& b : game.alien_bullets.view()) {
        const auto was = before.find(tracked_.at(b.get()).id);
        if (was == before.end()) {
            continue;  // fired in this frame
        }
        const int dx = b->rect.x - was->second.x;
        const int dy = b->rect.y - was->second.y;
        if (dx != 0 || dy != fall) {
            return format("an alien bullet moved %d, %d at wave %d, not 0, %d", dx, dy, game.wave,
                          fall);
        }
    }
    // A shot is fired from under an alien as it stands after the march, also one
    // that a bullet takes later in the frame.
    std::vector<Spot> guns;
    if (level_changed) {
        for (const auto& a : game.aliens.view())
            guns.push_back(bottom_centre(a->rect));
    } else {
        for (const auto& mark : prev_.aliens)
            guns.push_back(bottom_centre(moved(mark.rect, march_)));
    }
    for (const Tracked* t : born_now_) {
        if (t->kind != Kind::AlienShot) {
            continue;
        }
        const kit::Rect r = t->ref.lock()->rect;
        if (r.w != 12 || r.h != 24 ||
            std::find(guns.begin(), guns.end(), bottom_centre(r)) == guns.end()) {
            return format("an alien bullet appeared at %d, %d (%d by %d) under no alien", r.x, r.y,
                          r.w, r.h);
        }
    }
    return std::nullopt;
}

std::optional<std::string> InvariantChecker::check_capsules(const Game& game) const {
    // Where a capsule may be centred: on the bottom edge of a top-row alien shot
    // down in this frame, or of a mystery ship shot down in it, which had made its
    // move of the frame, or had only just arrived at either side.
    std::vector<Spot> sources;
    std::unordered_map<std::uint64_t, bool> alive;
    for (const auto& a : game.aliens.view())
        alive[tracked_.at(a.get()).id] = true;
    for (const auto& mark : prev_.aliens) {
        if (mark.alien_type == 0 && !alive.contains(mark.id))
            sources.push_back(bottom_centre(moved(mark.rect, march_)));
    }
    if (game.ufos_destroyed > prev_.ufos_destroyed) {
        if (prev_.ship)
            sources.push_back(bottom_centre(moved(*prev_.ship, {prev_.ship_speed, 0})));
        for (int arrival : {-75, 810})
            sources.push_back(bottom_centre({arrival, 50, 70, 35}));
    }
    for (const Tracked* t : born_now_) {
        if (t->kind != Kind::Capsule) {
            continue;
        }
        const kit::Rect r = t->ref.lock()->rect;
        const auto source = std::find(sources.begin(), sources.end(), Spot{r.x + 15, r.y + 15});
        if (r.w != 30 || r.h != 30 || source == sources.end()) {
            return format(
                "a capsule appeared at %d, %d, centred under no top-row alien or mystery ship "
                "shot down in this frame",
                r.x, r.y);
        }
        sources.erase(source);
    }
    return std::nullopt;
}

}  // namespace quarnex::soak
