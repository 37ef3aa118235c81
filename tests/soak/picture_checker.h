#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"

namespace quarnex::soak {

// Holds a drawn frame of play to the game it shows. Every sprite's picture sits
// at its rect moved by one offset shared by all of them, within the shake's
// range (none without a shake); the HUD texts, the multi-shot bar and the stars
// stay at their own places, shaken or not; and a shake does move the pictures.
// It compares only opaque pixels that nothing drawn later covers, and skips the
// scanline rows.
class PictureChecker {
  public:
    std::optional<std::string> check(const Game& game, const kit::Surface& frame);

  private:
    struct Sample {
        kit::Point at;  // where the picture's pixel belongs before any shake
        std::uint32_t pixel;
        std::size_t sprite;  // index in all_sprites
    };
    struct Label {
        std::string text;
        kit::Color color;
        kit::Point at;
        kit::Surface picture;  // straight from the font
    };

    void index_sprites(const Game& game);
    // Whether a sprite from index `from` on has a pixel that is not clear there.
    bool covered(kit::Point at, std::size_t from) const;
    void take_samples();
    // Every offset within the shake that puts each sample where it shows.
    std::vector<kit::Point> find_offsets(const kit::Surface& frame, int shake) const;
    bool skipped(kit::Point screen) const;  // off the screen, a scanline row or the HUD
    void set_labels(const Game& game);
    std::optional<std::string> check_hud(const Game& game, const kit::Surface& frame) const;
    std::optional<std::string> check_stars(const Game& game, const kit::Surface& frame,
                                           kit::Point offset) const;
    std::optional<std::string> misfit_report(const kit::Surface& frame, int shake) const;

    std::vector<const kit::Sprite*> sprites_;        // in drawing order
    std::vector<std::vector<std::uint32_t>> cells_;  // sprites by area of the screen
    std::vector<Sample> samples_;
    std::array<std::optional<Label>, 3> labels_;  // rendered again only when they change
    bool bar_ = false;
    // The chance that honest shaking frames all came out unshaken, since the
    // pictures last moved.
    double still_chance_ = 1.0;
};

}  // namespace quarnex::soak
