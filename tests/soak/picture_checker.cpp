/*
 * Checks one drawn frame against the game state by working backwards from the pixels. Each check
 * rebuilds a grid of the sprites, picks opaque sample pixels that no later sprite covers, and
 * searches for the shifts of the whole picture at which all the samples match the frame. No such
 * shift is a failure; otherwise the HUD is compared at its fixed places, and the stars follow when
 * exactly one shift fits. Most state is refilled per check, while the rendered labels and the
 * running chance of a still picture carry over from frame to frame, so one checker should follow
 * one game.
 */
#include "tests/soak/picture_checker.h"

#include <algorithm>

#include "objects/constants.h"
#include "tests/soak/failure_text.h"

namespace quarnex::soak {
namespace {

// The sprites are indexed by 32-pixel cells of the screen and a margin wider
// than any shake around it; a point outside is never on the screen.
constexpr int CELL = 32;
constexpr int ORIGIN = -64;
// With a screen 800 wide this is (800 + 128) / 32 = 29 columns. The extra row below takes in the
// strip that the division drops when the height is no multiple of a cell.
constexpr int COLUMNS = (SCREEN_WIDTH - 2 * ORIGIN) / CELL;
constexpr int ROWS = (SCREEN_HEIGHT - 2 * ORIGIN) / CELL + 1;

constexpr kit::Rect BAR_AREA{20, 50, 150, 6};  // the widest the bar gets

// The chance below which shaking frames that all look unshaken are taken for
// a shake that is not drawn: every frame's offset is its own uniform draw.
constexpr double STILL_CHANCE = 1e-9;

int cell_index(int v) {
    // Division truncates towards zero, so without the sign test -65 would share cell 0 with -64.
    // As it is, -65 gives -1, -64 to -33 give 0 and -32 gives 1.
    const int d = v - ORIGIN;
    return d >= 0 ? d / CELL : -1;
}

std::optional<std::size_t> cell_of(kit::Point p) {
    const int cx = cell_index(p.x);
    const int cy = cell_index(p.y);
    if (cx < 0 || cy < 0 || cx >= COLUMNS || cy >= ROWS) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(cy * COLUMNS + cx);
}

// The top byte of a pixel word is its alpha, which the reports mask off with 0xFFFFFF.
std::uint32_t alpha_of(std::uint32_t pixel) {
    return pixel >> 24;
}

std::uint32_t opaque(kit::Color c) {
    return kit::Surface::word(c.with_alpha(255));
}

// The pixel of the sprite's picture that would land on the point, 0 (clear)
// outside its picture.
std::uint32_t picture_pixel(const kit::Sprite& s, kit::Point p) {
    const int x = p.x - s.rect.x;
    const int y = p.y - s.rect.y;
    return s.image.contains(x, y) ? s.image.pixels()[y * s.image.width() + x] : 0;
}

bool inside(const kit::Rect& r, kit::Point p) {
    return p.x >= r.x && p.x < r.right() && p.y >= r.y && p.y < r.bottom();
}

// Has no bounds check: callers must first rule out points off the screen, through skipped() or
// contains().
std::uint32_t frame_pixel(const kit::Surface& frame, kit::Point p) {
    return frame.pixels()[p.y * frame.width() + p.x];
}

}  // namespace

std::optional<std::string> PictureChecker::check(const Game& game, const kit::Surface& frame) {
    // The order matters: the samples need the grid for covered(), and find_offsets() calls
    // skipped(), which reads the labels and bar_ of this same frame.
    index_sprites(game);
    take_samples();
    set_labels(game);
    bar_ = game.player->multi_shot_timer > 0;
    const int shake = std::max(0, game.shake_amount);
    const std::vector<kit::Point> offsets = find_offsets(frame, shake);
    if (offsets.empty()) {
        return misfit_report(frame, shake);
    }
    // Still means that no shift is the only fit. When (0, 0) is one of several fits the frame
    // proves nothing either way, and the running chance stays as it was.
    const bool still = offsets.size() == 1 && offsets.front() == kit::Point{0, 0};
    const bool moved = std::find(offsets.begin(), offsets.end(), kit::Point{0, 0}) == offsets.end();
    if (shake > 0 && still) {
        // A shake of 2 allows 5 by 5 offsets, so each still frame divides the chance by 25. Six
        // leave about 4e-9, and the seventh, at about 1.6e-10, fails.
        still_chance_ /= (2.0 * shake + 1) * (2.0 * shake + 1);
        if (still_chance_ < STILL_CHANCE) {
            return format("the pictures stood still through shaking frames (a chance below %g)",
                          STILL_CHANCE);
        }
    } else if (moved) {
        still_chance_ = 1.0;
    }
    if (auto failure = check_hud(game, frame))
        return failure;
    // Which stars the sprites cover depends on the offset: when the pictures
    // fit more than one, the stars wait for a plainer frame.
    return offsets.size() == 1 ? check_stars(game, frame, offsets.front()) : std::nullopt;
}

// The pointers are borrowed from the game and serve only the check that collected them. Indices
// are handed out in drawing order, so each cell's list is ascending, which covered() relies on.
void PictureChecker::index_sprites(const Game& game) {
    sprites_.clear();
    cells_.resize(static_cast<std::size_t>(COLUMNS * ROWS));
    for (auto& cell : cells_)
        cell.clear();
    for (const auto& s : game.all_sprites.view()) {
        const auto index = static_cast<std::uint32_t>(sprites_.size());
        sprites_.push_back(s.get());
        // Extents come from the image, not from the rect's size, to agree with picture_pixel(). A
        // sprite wholly outside the grid ends up with its last cell before its first, and the
        // loops below add nothing.
        const int x0 = std::max(0, cell_index(std::max(s->rect.x, ORIGIN)));
        const int y0 = std::max(0, cell_index(std::max(s->rect.y, ORIGIN)));
        const int x1 = std::min(COLUMNS - 1, cell_index(s->rect.x + s->image.width() - 1));
        const int y1 = std::min(ROWS - 1, cell_index(s->rect.y + s->image.height() - 1));
        for (int cy = y0; cy <= y1; ++cy) {
            for (int cx = x0; cx <= x1; ++cx)
                cells_[static_cast<std::size_t>(cy * COLUMNS + cx)].push_back(index);
        }
    }
}

bool PictureChecker::covered(kit::Point at, std::size_t from) const {
    const auto cell = cell_of(at);
    if (!cell) {
        return true;  // never on the screen
    }
    // The latest first: in a burst of shots fired together, the next one covers.
    const auto& members = cells_[*cell];
    // The list is ascending, so the walk from the back can stop at the first index below `from`.
    // Even a faintly opaque pixel counts as cover, since blending it would change the colour
    // underneath.
    for (auto j = members.rbegin(); j != members.rend() && *j >= from; ++j) {
        if (alpha_of(picture_pixel(*sprites_[*j], at)) > 0)
            return true;
    }
    return false;
}

void PictureChecker::take_samples() {
    // Points spread over each picture, and where three rows and three columns
    // of it begin and end: an edge tells a picture from the same picture a
    // pixel away. Those that are opaque and that no later sprite touches must
    // show as they are.
    samples_.clear();
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        const kit::Sprite& s = *sprites_[i];
        const int w = s.image.width();
        const int h = s.image.height();
        if (w == 0 || h == 0) {
            continue;
        }
        auto opaque_at = [&](kit::Point p) {
            return alpha_of(s.image.pixels()[p.y * w + p.x]) == 0xFF;
        };
        // Passing i + 1 leaves the sprite itself out, so only what is drawn after it can hide the
        // sample.
        auto sample = [&](kit::Point p) {
            const kit::Point at{s.rect.x + p.x, s.rect.y + p.y};
            if (opaque_at(p) && !covered(at, i + 1)) {
                samples_.push_back({at, s.image.pixels()[p.y * w + p.x], i});
            }
        };
        // The first and the last opaque pixel of a line of n pixels across it.
        auto sample_ends = [&](kit::Point from, kit::Point step, int n) {
            auto at = [&](int k) { return kit::Point{from.x + step.x * k, from.y + step.y * k}; };
            int first = 0;
            int last = n - 1;
            // On a line with no opaque pixel `first` runs to n and nothing is sampled. With a
            // single one both ends are the same point, and the repeated sample does no harm.
            while (first < n && !opaque_at(at(first)))
                ++first;
            while (last > first && !opaque_at(at(last)))
                --last;
            if (first < n) {
                sample(at(first));
                sample(at(last));
            }
        };
        // k and m take 1, 3 and 5, the middles of three equal bands: a picture 42 wide is sampled
        // at columns 7, 21 and 35.
        for (int k = 1; k < 6; k += 2) {
            const int x = w * k / 6;
            const int y = h * k / 6;
            for (int m = 1; m < 6; m += 2)
                sample({x, h * m / 6});
            sample_ends({0, y}, {1, 0}, w);
            sample_ends({x, 0}, {0, 1}, h);
        }
    }
}

// Takes the point where a pixel lands after the shake, because the scanlines and the HUD do not
// move with the sprites.
bool PictureChecker::skipped(kit::Point p) const {
    if (p.x < 0 || p.y < 0 || p.x >= SCREEN_WIDTH || p.y >= SCREEN_HEIGHT || p.y % 4 == 0) {
        return true;
    }
    if (bar_ && inside(BAR_AREA, p)) {
        return true;
    }
    // Each label must already be set, as the optionals are read without a test. The whole box of a
    // text is left out, its clear pixels too.
    return std::any_of(labels_.begin(), labels_.end(), [&](const std::optional<Label>& l) {
        return inside({l->at.x, l->at.y, l->picture.width(), l->picture.height()}, p);
    });
}

std::vector<kit::Point> PictureChecker::find_offsets(const kit::Surface& frame, int shake) const {
    auto fits = [&](kit::Point d) {
        return std::all_of(samples_.begin(), samples_.end(), [&](const Sample& s) {
            const kit::Point p{s.at.x + d.x, s.at.y + d.y};
            // skipped() has to come first, as it keeps frame_pixel() within the frame.
            return skipped(p) || frame_pixel(frame, p) == s.pixel;
        });
    };
    std::vector<kit::Point> found;
    // Tries (2 * shake + 1) squared offsets, just (0, 0) without a shake. A wrong one is usually
    // dropped after a few samples, since all_of stops at the first mismatch.
    for (int dy = -shake; dy <= shake; ++dy) {
        for (int dx = -shake; dx <= shake; ++dx) {
            if (fits({dx, dy}))
                found.push_back({dx, dy});
        }
    }
    return found;
}

// Reports the first sample that is wrong with no shift applied. In a shaking frame that sprite is
// a starting point for the search, not necessarily the one out of place.
std::optional<std::string> PictureChecker::misfit_report(const kit::Surface& frame,
                                                         int shake) const {
    for (const Sample& s : samples_) {
        if (!skipped(s.at) && frame_pixel(frame, s.at) != s.pixel) {
            return format(
                "the sprites' pictures do not move together within a shake of %d: unshaken, "
                "sprite %zu at %d, %d shows %06x at %d, %d where its picture has %06x",
                shake, s.sprite, sprites_[s.sprite]->rect.x, sprites_[s.sprite]->rect.y,
                frame_pixel(frame, s.at) & 0xFFFFFF, s.at.x, s.at.y, s.pixel & 0xFFFFFF);
        }
    }
    return format("the sprites' pictures do not move together within a shake of %d", shake);
}

void PictureChecker::set_labels(const Game& game) {
    std::string score = std::to_string(game.score);
    // Pads to four digits: 50 becomes 0050, and 12345 stays. The size test keeps the unsigned
    // subtraction from wrapping round.
    score.insert(0, score.size() < 4 ? 4 - score.size() : 0, '0');
    const Label wanted[] = {
        {"SCORE: " + score, WHITE, {20, 20}, {}},
        {"WAVE: " + std::to_string(game.wave), BLUE, {20, 565}, {}},
        {"LIVES: " + std::to_string(game.lives), GREEN, {650, 20}, {}},
    };
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        // The text alone decides whether to render again, as colour and place are fixed for each
        // entry.
        if (!labels_[i] || labels_[i]->text != wanted[i].text) {
            labels_[i] = wanted[i];
            labels_[i]->picture = game.font_main->render(wanted[i].text, wanted[i].color);
        }
    }
}

std::optional<std::string> PictureChecker::check_hud(const Game& game,
                                                     const kit::Surface& frame) const {
    for (const auto& label : labels_) {
        const kit::Surface& pic = label->picture;
        for (int y = 0; y < pic.height(); ++y) {
            for (int x = 0; x < pic.width(); ++x) {
                const kit::Point p{label->at.x + x, label->at.y + y};
                // Pixels at the soft edges of the letters blend with what lies behind, so only
                // fully opaque ones have a known colour. skipped() is no use here, because it
                // leaves out the labels themselves; hence the separate scanline and bounds tests.
                if (pic.get_at(x, y).a != 0xFF || p.y % 4 == 0 || !frame.contains(p.x, p.y)) {
                    continue;
                }
                if (frame_pixel(frame, p) != opaque(label->color)) {
                    return format("the HUD text \"%s\" is not drawn with its corner at %d, %d",
                                  label->text.c_str(), label->at.x, label->at.y);
                }
            }
        }
    }
    if (bar_) {
        // Inside the rounded corners: 6 rows high, the timer's third wide.
        const int width = game.player->multi_shot_timer / 3;
        for (int y = BAR_AREA.y + 1; y < BAR_AREA.y + 5; ++y) {
            for (int x = BAR_AREA.x + 3; x <= BAR_AREA.x + width - 4 && y % 4 != 0; ++x) {
                if (frame_pixel(frame, {x, y}) != opaque(YELLOW)) {
                    return format(
                        "the multi-shot bar of %d px is not drawn from 20, 50 (at %d, %d)", width,
                        x, y);
                }
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> PictureChecker::check_stars(const Game& game, const kit::Surface& frame,
                                                       kit::Point offset) const {
    const auto& stars = game.starfield.stars;
    // Stars are painted in list order, so one further on may overlap this one with another
    // brightness.
    auto under_later_star = [&](std::size_t i, kit::Point p) {
        return std::any_of(stars.begin() + static_cast<std::ptrdiff_t>(i) + 1, stars.end(),
                           [&](const Star& s) {
                               return inside({s.x, static_cast<int>(s.y), s.size, s.size}, p);
                           });
    };
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const Star& star = stars[i];
        for (int dy = 0; dy < star.size; ++dy) {
            for (int dx = 0; dx < star.size; ++dx) {
                const kit::Point p{star.x + dx, static_cast<int>(star.y) + dy};
                // Sprites cover the stars where their shaken pictures are not clear.
                const kit::Point under{p.x - offset.x, p.y - offset.y};
                if (skipped(p) || covered(under, 0) || under_later_star(i, p)) {
                    continue;
                }
                const auto grey = static_cast<std::uint8_t>(star.brightness);
                if (frame_pixel(frame, p) != opaque({grey, grey, grey})) {
                    return format(
                        "star %zu of brightness %d is not drawn at %d, %d, which shows %06x (the "
                        "sprites shaken by %d, %d)",
                        i, star.brightness, p.x, p.y, frame_pixel(frame, p) & 0xFFFFFF, offset.x,
                        offset.y);
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace quarnex::soak
