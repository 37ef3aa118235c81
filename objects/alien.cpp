/*
 * Draws the aliens from simple shapes and redraws them as they march. The constructor and step()
 * both end in update_image(), which chooses a drawing routine by alien_type and passes it the
 * current frame and colour. The shapes use the image's own coordinates, so a move changes only
 * rect.
 */
#include "objects/alien.h"

#include <array>

#include "kit/draw.h"
#include "objects/constants.h"

namespace quarnex {

namespace {

// Indexed by alien type, like POINTS.
constexpr std::array<kit::Color, 3> COLORS{PURPLE, BLUE, WHITE};

void draw_type0(kit::Surface& s, int frame, kit::Color c) {
    using namespace kit::draw;
    fill_rect(s, {15, 5, 12, 12}, c, 4);
    fill_circle(s, {19, 10}, 2, BLACK);
    fill_circle(s, {23, 10}, 2, BLACK);
    if (frame == 0) {
        line(s, {17, 17}, {12, 28}, c, 3);
        line(s, {25, 17}, {30, 28}, c, 3);
    } else {
        line(s, {17, 17}, {17, 30}, c, 3);
        line(s, {25, 17}, {25, 30}, c, 3);
    }
}

// Type 1 is lopsided on purpose: one foot in frame 0, and in frame 1 a single
// antenna and a single foot, all on the left.
void draw_type1(kit::Surface& s, int frame, kit::Color c) {
    using namespace kit::draw;
    fill_rect(s, {10, 8, 22, 14}, c, 5);
    fill_rect(s, {14, 12, 4, 4}, WHITE);
    fill_rect(s, {24, 12, 4, 4}, WHITE);
    if (frame == 0) {
        const std::array<kit::Point, 2> left{{{5, 5}, {10, 12}}};
        const std::array<kit::Point, 2> right{{{37, 5}, {32, 12}}};
        polyline(s, left, c, 3);
        polyline(s, right, c, 3);
        fill_rect(s, {8, 22, 6, 6}, c);
    } else {
        const std::array<kit::Point, 2> antenna{{{12, 2}, {12, 10}}};
        polyline(s, antenna, c, 3);
        fill_rect(s, {2, 20, 6, 6}, c);
    }
}

void draw_type2(kit::Surface& s, int frame, kit::Color c) {
    using namespace kit::draw;
    fill_ellipse(s, {8, 5, 26, 18}, c);
    fill_circle(s, {16, 14}, 3, BLACK);
    fill_circle(s, {26, 14}, 3, BLACK);
    // Legs start at x 10, 16, 22 and 28 in frame 0, and spread to 7, 15, 23 and 31 in frame 1.
    for (int i = 0; i < 4; ++i) {
        if (frame == 0) {
            fill_rect(s, {10 + 6 * i, 22, 4, 8}, c);
        } else {
            fill_rect(s, {7 + 8 * i, 22, 4, 6}, c);
        }
    }
}

}  // namespace

// A type outside 0 to 2 makes at() throw std::out_of_range.
Alien::Alien(int x, int y, int type)
    : alien_type(type), points(POINTS.at(type)), color(COLORS.at(type)) {
    rect = {x, y, WIDTH, HEIGHT};
    update_image();
}

void Alien::update_image() {
    // A new surface each time, since the old frame's legs would otherwise stay under the new ones.
    image = kit::Surface(WIDTH, HEIGHT, kit::Surface::Alpha::PerPixel);
    switch (alien_type) {
        case 0:
            draw_type0(image, frame, color);
            break;
        case 1:
            draw_type1(image, frame, color);
            break;
        default:
            draw_type2(image, frame, color);
            break;
    }
}

void Alien::step(int x_move, int y_move) {
    rect.x += x_move;
    rect.y += y_move;
    // Flips between 0 and 1 before the redraw; after it, the picture would lag one step behind.
    frame = 1 - frame;
    update_image();
}

}  // namespace quarnex
