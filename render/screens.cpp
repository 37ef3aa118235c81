/*
 * Paints the title and results screens straight onto the target from the values handed in. Both
 * place their text through draw_text, centred for headings and prompts and by the top-left corner
 * for the statistics, and both space their rows by a fixed step from a loop index.
 */
#include "render/screens.h"

#include <cstdio>

#include "kit/draw.h"
#include "objects/alien.h"
#include "objects/constants.h"
#include "render/text.h"

namespace quarnex {

namespace {
constexpr kit::Color BOX_FILL{20, 20, 40};
constexpr int CENTER_X = SCREEN_WIDTH / 2;
}  // namespace

std::string format_accuracy(int total_hits, int total_shots) {
    double accuracy = 0.0;
    // With no shots the division is skipped and the result stays 0.0.
    if (total_shots > 0) {
        // The cast comes before the division, which would otherwise drop the fraction: 3 hits in 8
        // shots give 37.5, not 0.
        accuracy = static_cast<double>(total_hits) / total_shots * 100;
    }
    // printf rounds the exact binary value, so a true tie such as 6.25 goes to even.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", accuracy);
    return buf;
}

void draw_start_screen(kit::Surface& target, const ScreenFonts& fonts, int high_score,
                       const std::array<kit::Surface, 3>& alien_pictures) {
    draw_text(target, "QUARNEX", fonts.title, GREEN, CENTER_X, 140);
    draw_text(target, "VELKOR EDITION", fonts.main, WHITE, CENTER_X, 190);
    // A row for each alien type, then the mystery ship's, whose value is a
    // surprise.
    for (int i = 0; i < 4; ++i) {
        const int top = 270 + 40 * i;
        std::string value = "???";
        // Only three pictures and values are used here; the fourth row, index 3, must not reach
        // into the arrays and draws an ellipse instead.
        if (i < 3) {
            target.blit(alien_pictures[i], 300, top);
            value = std::to_string(Alien::POINTS[i]);
        } else {
            kit::draw::fill_ellipse(target, {305, top, 30, 15}, RED);
        }
        draw_text(target, "= " + value + " PTS", fonts.main, WHITE, CENTER_X + 40, top + 15);
    }
    draw_text(target, "S: SHIELD | M: MULTI-SHOT", fonts.main, CYAN, CENTER_X, 460);
    draw_text(target, "BEST: " + four_digits(high_score), fonts.main, YELLOW, CENTER_X, 510);
    draw_text(target, "[SPACE] TO START   [Q] TO QUIT", fonts.main, GRAY, CENTER_X, 555);
}

void draw_end_screen(kit::Surface& target, const ScreenFonts& fonts, const Results& r) {
    draw_text(target, "MISSION OVER", fonts.title, RED, CENTER_X, 120);
    // Centred across the screen: x is 150 and the right edge 650.
    const kit::Rect box{(SCREEN_WIDTH - 500) / 2, 180, 500, 260};
    kit::draw::fill_rect(target, box, BOX_FILL, 10);
    kit::draw::rect_outline(target, box, WHITE, 2, 10);

    struct Row {
        const char* label;
        std::string value;
        kit::Color color;
    };
    // The wave in progress is not counted as cleared, so a game lost in wave 1 shows 0.
    const std::array<Row, 4> rows{{
        {"FINAL SCORE:", std::to_string(r.score), YELLOW},
        {"WAVES CLEARED:", std::to_string(r.wave - 1), WHITE},
        {"UFOs SMASHED:", std::to_string(r.ufos_destroyed), RED},
        {"ACCURACY:", format_accuracy(r.total_hits, r.total_shots) + "%", GREEN},
    }};
    for (int i = 0; i < 4; ++i) {
        const int y = 220 + 45 * i;
        draw_text(target, rows[i].label, fonts.main, WHITE, box.x + 40, y, false);
        // Values share a left edge at x 500, whatever their length, while the labels start at 190.
        draw_text(target, rows[i].value, fonts.main, rows[i].color, box.x + box.w - 150, y, false);
    }
    draw_text(target, "PRESS [R] FOR MENU  |  [Q] TO QUIT", fonts.main, GREEN, CENTER_X, 500);
}

}  // namespace quarnex
