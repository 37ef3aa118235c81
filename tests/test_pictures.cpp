// Every sprite's picture, pixel for pixel, against the shapes its table lists,
// drawn here in the listed order with the listed colours written out again.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "frame_reference.h"
#include "game_fixture.h"
#include "kit/draw.h"
#include "objects/alien.h"
#include "objects/bullet.h"
#include "objects/mystery_ship.h"
#include "objects/particle.h"
#include "objects/player.h"
#include "objects/power_up.h"
#include "objects/shield_part.h"

using namespace quarnex;
namespace draw = kit::draw;
namespace ref = frame_ref;

namespace {

using Shape = std::function<void(kit::Surface&)>;

// Paints the shapes in list order on one surface with per-pixel alpha, so a later shape covers an
// earlier one and the order of a list is part of what is checked.
kit::Surface picture(int w, int h, const std::vector<Shape>& shapes) {
    kit::Surface s(w, h, kit::Surface::Alpha::PerPixel);
    for (const Shape& shape : shapes) {
        shape(s);
    }
    return s;
}

// Like the helpers after it, this draws nothing yet: the lambda copies its arguments, so a shape
// can outlive the call that made it and be painted later.
Shape rect(kit::Rect r, kit::Color c, int radius = 0) {
    return [=](kit::Surface& s) { draw::fill_rect(s, r, c, radius); };
}
Shape circle(kit::Point centre, int radius, kit::Color c) {
    return [=](kit::Surface& s) { draw::fill_circle(s, centre, radius, c); };
}
Shape ellipse(kit::Rect r, kit::Color c) {
    return [=](kit::Surface& s) { draw::fill_ellipse(s, r, c); };
}
Shape line(kit::Point a, kit::Point b, kit::Color c, int width) {
    return [=](kit::Surface& s) { draw::line(s, a, b, c, width); };
}
Shape polyline(kit::Point a, kit::Point b, kit::Color c, int width) {
    return [=](kit::Surface& s) {
        // The points live in the lambda's own array, built when the shape is painted, so the
        // drawing call reads storage that still exists.
        const std::array<kit::Point, 2> points{a, b};
        draw::polyline(s, points, c, width);
    };
}

// The alien's shapes by type and frame, from its table.
std::vector<Shape> alien_shapes(int type, int frame) {
    // The default branch serves type 2, and it also catches any other number instead of failing.
    switch (type) {
        case 0: {
            const kit::Color c = ref::PURPLE;
            std::vector<Shape> v{rect({15, 5, 12, 12}, c, 4), circle({19, 10}, 2, ref::BLACK),
                                 circle({23, 10}, 2, ref::BLACK)};
            // The frames differ only in the legs: in frame 0 the feet end at x 12 and 30, in frame
            // 1 the legs hang straight down and end two pixels lower.
            if (frame == 0) {
                v.push_back(line({17, 17}, {12, 28}, c, 3));
                v.push_back(line({25, 17}, {30, 28}, c, 3));
            } else {
                v.push_back(line({17, 17}, {17, 30}, c, 3));
                v.push_back(line({25, 17}, {25, 30}, c, 3));
            }
            return v;
        }
        case 1: {
            const kit::Color c = ref::BLUE;
            std::vector<Shape> v{rect({10, 8, 22, 14}, c, 5), rect({14, 12, 4, 4}, ref::WHITE),
                                 rect({24, 12, 4, 4}, ref::WHITE)};
            if (frame == 0) {
                v.push_back(polyline({5, 5}, {10, 12}, c, 3));
                v.push_back(polyline({37, 5}, {32, 12}, c, 3));
                v.push_back(rect({8, 22, 6, 6}, c));
            } else {
                // Frame 1 is no mirror of frame 0: it has one line at x 12 instead of two, and its
                // small square moves from (8, 22) to (2, 20).
                v.push_back(polyline({12, 2}, {12, 10}, c, 3));
                v.push_back(rect({2, 20, 6, 6}, c));
            }
            return v;
        }
        default: {
            const kit::Color c = ref::WHITE;
            std::vector<Shape> v{ellipse({8, 5, 26, 18}, c), circle({16, 14}, 3, ref::BLACK),
                                 circle({26, 14}, 3, ref::BLACK)};
            // Left edges of the four feet. Frame 0 spaces them 6 apart, covering x 10 to 31; frame
            // 1 spaces them 8 apart, covering x 7 to 34, and makes them two pixels shorter.
            const std::array<int, 4> x0{10, 16, 22, 28};
            const std::array<int, 4> x1{7, 15, 23, 31};
            for (int i = 0; i < 4; ++i) {
                v.push_back(frame == 0 ? rect({x0[i], 22, 4, 8}, c) : rect({x1[i], 22, 4, 6}, c));
            }
            return v;
        }
    }
}

void expect_same_picture(const kit::Surface& got, const kit::Surface& want,
                         const std::string& what) {
    // A failed ASSERT leaves only this function, so surfaces of different size are never compared
    // pixel by pixel, while the calling test goes on with its next picture.
    ASSERT_EQ(got.width(), want.width()) << what;
    ASSERT_EQ(got.height(), want.height()) << what;
    EXPECT_TRUE(got.has_alpha()) << what;
    EXPECT_EQ(ref::first_difference(got, want), "") << what;
}

}  // namespace

TEST(Pictures, EachAlienTypeInBothFrames) {
    for (int type = 0; type < 3; ++type) {
        Alien alien(90, 72, type);
        // One alien is kept through all three checks. A new one must show frame 0, the step after
        // each check must flip it, and the third round proves that frame 1 leads back to frame 0.
        for (int frame : {0, 1, 0}) {
            expect_same_picture(alien.image, picture(42, 32, alien_shapes(type, frame)),
                                "type " + std::to_string(type) + " frame " + std::to_string(frame));
            alien.step(12, 0);
        }
    }
}

TEST(Pictures, AlienColoursByHand) {
    // The head, body and ellipse carry the type's colour; the eyes are the
    // palette's near-black, drawn opaque.
    const Alien t0(0, 0, 0), t1(0, 0, 1), t2(0, 0, 2);
    // Channel values are spelled out, so this check does not rest on the constants in ref. The
    // point (21, 6) lies in the head, which covers x 15 to 26 and y 5 to 16, above both eyes.
    EXPECT_EQ(t0.image.get_at(21, 6), (kit::Color{200, 50, 255, 255}));
    EXPECT_EQ(t0.image.get_at(19, 10), (kit::Color{5, 5, 15, 255}));
    EXPECT_EQ(t1.image.get_at(20, 19), (kit::Color{50, 150, 255, 255}));
    EXPECT_EQ(t1.image.get_at(15, 13), (kit::Color{240, 240, 240, 255}));
    EXPECT_EQ(t2.image.get_at(21, 8), (kit::Color{240, 240, 240, 255}));
    EXPECT_EQ(t2.image.get_at(26, 14), (kit::Color{5, 5, 15, 255}));
}

namespace {

// The pulse matters only when shielded is true; callers pass 0 otherwise.
std::vector<Shape> cannon_shapes(bool shielded, double pulse) {
    const kit::Color pod{0, 150, 0};
    // Order shows where parts overlap: the white barrel covers rows 5 to 7 of the block under it,
    // and the pods cover the body's lower outer edges, such as x 5 to 7 from row 20 on.
    std::vector<Shape> v{rect({5, 15, 40, 15}, ref::GREEN, 3), rect({18, 5, 14, 10}, ref::GREEN, 2),
                         rect({23, 0, 4, 8}, ref::WHITE), rect({0, 20, 8, 12}, pod, 2),
                         rect({42, 20, 8, 12}, pod, 2)};
    if (shielded) {
        // The sine keeps alpha within 60 to 180, so it fits a byte. The cast drops the fraction: a
        // pulse of 0.1 gives 125.99, hence 125, where rounding would give 126.
        const auto alpha = static_cast<std::uint8_t>(120 + 60 * std::sin(pulse));
        v.push_back([=](kit::Surface& s) {
            draw::ellipse_outline(s, {0, 0, 50, 35}, ref::CYAN.with_alpha(alpha), 2);
        });
    }
    return v;
}

}  // namespace

TEST(Pictures, CannonWithAndWithoutItsPulsingRing) {
    kit::KeyState keys;
    Player p(keys);
    expect_same_picture(p.image, picture(50, 35, cannon_shapes(false, 0)), "new cannon");
    p.is_shielded = true;
    double pulse = 0;
    // Forty updates take the pulse to 4.0, past the peak near 1.6 and below the midpoint after pi:
    // alpha climbs to 179 and has fallen to 74 at the end.
    for (int k = 1; k <= 40; ++k) {
        p.update();
        // Summed step by step, because k * 0.1 can differ in its last bits, and the truncated
        // alpha could then be off by one.
        pulse += 0.1;
        expect_same_picture(p.image, picture(50, 35, cannon_shapes(true, pulse)),
                            "shielded, update " + std::to_string(k));
    }
    p.is_shielded = false;
    p.update();
    expect_same_picture(p.image, picture(50, 35, cannon_shapes(false, 0)), "shield gone");
}

TEST(Pictures, BulletsGlowAroundTheirCoreAndLeanWithTheirAngle) {
    struct Case {
        kit::Color color, glow;
    };
    const Case cases[] = {
        {ref::GREEN, {100, 255, 100, 100}},
        {ref::YELLOW, {255, 255, 100, 100}},
        {ref::RED, {255, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        // The glow fills x 2 to 9 over the full height; the core is painted second, inset by 2 at
        // the sides and 4 at the ends.
        const kit::Surface straight =
            picture(12, 24, {rect({2, 0, 8, 24}, c.glow, 4), rect({4, 4, 4, 16}, c.color, 2)});
        const std::string name = std::to_string(c.color.r) + "," + std::to_string(c.color.g);
        expect_same_picture(Bullet(400, 535, -10, c.color).image, straight, name);
        // An angle of a degrees turns the picture by -a: clockwise for a shot to the right.
        for (int angle : {-20, 20}) {
            const Bullet b(400, 535, -10, c.color, angle);
            // The box of a 12 by 24 picture turned by 20 degrees is 12 cos 20 + 24 sin 20 = 19.48
            // wide and 12 sin 20 + 24 cos 20 = 26.66 high, with fractions dropped. Either sign
            // gives the same size.
            EXPECT_EQ(b.image.width(), 19);
            EXPECT_EQ(b.image.height(), 26);
            expect_same_picture(b.image, kit::rotate(straight, -angle),
                                name + " at " + std::to_string(angle));
        }
    }
}

TEST(Pictures, MysteryShipIsThreeEllipsesOnClear) {
    kit::Random rng(1);
    const MysteryShip ship(rng);
    expect_same_picture(
        ship.image,
        picture(70, 35,
                {ellipse({0, 5, 70, 25}, {100, 0, 0}), ellipse({5, 8, 60, 18}, ref::RED),
                 ellipse({20, 2, 30, 14}, ref::WHITE)}),
        "saucer");
}

// The capsule of a kind: its hexagon and its letter in `font`, which the
// callers open themselves as the capsule's is meant to be: "Arial", bold, 16.
kit::Surface capsule_picture(PowerUpKind kind, const kit::Font& font) {
    const bool shield = kind == PowerUpKind::Shield;
    const kit::Color color = shield ? ref::CYAN : ref::YELLOW;
    std::array<kit::PointF, 6> corners;
    // Corners lie 60 degrees apart on a circle of radius 13 around (15, 15), starting at (28, 15).
    // They stay fractional, as the second is (21.5, 26.26).
    for (int i = 0; i < 6; ++i) {
        const double a = i * std::numbers::pi / 3;
        corners[i] = {15 + 13 * std::cos(a), 15 + 13 * std::sin(a)};
    }
    kit::Surface want(30, 30, kit::Surface::Alpha::PerPixel);
    draw::polygon_outline(want, corners, color, 2);
    // The letter's top-left corner is fixed, so S and M start at the same place whatever their
    // widths.
    want.blit(font.render(shield ? "S" : "M", color), 9, 6);
    return want;
}

TEST(Pictures, CapsuleIsAHexagonWithItsLetterAtAFixedCorner) {
    const kit::Font font = kit::Font::find("Arial", true, 16);
    for (const PowerUpKind kind : {PowerUpKind::Shield, PowerUpKind::Multi}) {
        const char* letter = kind == PowerUpKind::Shield ? "S" : "M";
        const PowerUp capsule(300, 200, kind, font);
        expect_same_picture(capsule.image, capsule_picture(kind, font), letter);
        // The constructor's point is the centre: 300 - 15 = 285 and 200 - 15 = 185.
        EXPECT_EQ(capsule.rect, (kit::Rect{285, 185, 30, 30})) << letter;
    }
}

// A capsule as play makes it, dropped by a downed ship, carries its letter in
// the game's own capsule font; the picture here opens "Arial", bold, 16
// itself, so a capsule font of another family, weight or size differs.
class CapsuleInPlay : public GameTest {};

TEST_F(CapsuleInPlay, ItsLetterIsInTheGamesOwnCapsuleFont) {
    const kit::Font font = kit::Font::find("Arial", true, 16);
    start_playing();
    hold_march();
    bool seen[2] = {false, false};
    // Ends once both kinds have been seen. The cap of 40 turns a kind that never drops into a
    // failure below instead of an endless loop.
    for (int ship = 0; ship < 40 && !(seen[0] && seen[1]); ++ship) {
        ship_at(300, 10);  // above the formation, out of its shots' way
        player_shot(320, 20);
        game.update_logic();
        // Each ship must add exactly one capsule and no earlier one may have gone, so ship 5
        // expects 6. It also keeps back() off an empty list.
        ASSERT_EQ(game.powerups.size(), static_cast<std::size_t>(ship) + 1) << "ship " << ship;
        const auto capsule = game.powerups.view().back();
        seen[capsule->kind == PowerUpKind::Shield ? 0 : 1] = true;
        expect_same_picture(capsule->image, capsule_picture(capsule->kind, font),
                            "capsule of ship " + std::to_string(ship));
    }
    EXPECT_TRUE(seen[0] && seen[1]) << "both kinds of capsule dropped";
}

TEST(Pictures, ParticlesAreOpaqueSquaresOfTheirDrawnSize) {
    kit::Random rng(5);
    // Copied before the first particle, so both generators yield the same numbers as long as the
    // draws below match the particle's in kind, range and order.
    kit::Random replay = rng;
    for (int k = 0; k < 30; ++k) {
        const Particle p(100, 200, ref::PURPLE, rng);
        const int size = replay.randint(2, 6);
        // The results are discarded, but the draws must stay: without them the replay falls out of
        // step and the next particle's expected size is wrong.
        replay.uniform(-5, 5);
        replay.uniform(-5, 5);
        replay.randint(20, 40);
        ASSERT_EQ(p.image.width(), size);
        ASSERT_EQ(p.image.height(), size);
        EXPECT_FALSE(p.image.has_alpha());
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(p.image.get_at(x, y), ref::PURPLE) << x << "," << y;
        // Halving drops the fraction: a size of 5 puts the corner at (98, 198), with (100, 200) as
        // the middle pixel.
        EXPECT_EQ(p.rect, (kit::Rect{100 - size / 2, 200 - size / 2, size, size}));
    }
}

TEST(Pictures, BunkerBlockIsAnOpaqueGreenSquare) {
    const ShieldPart block(96, 470);
    // Unlike a particle's, the point given here is the top-left corner.
    EXPECT_EQ(block.rect, (kit::Rect{96, 470, 8, 8}));
    // Asserted, so that the loop below never reads pixels outside a smaller image.
    ASSERT_EQ(block.image.width(), 8);
    ASSERT_EQ(block.image.height(), 8);
    EXPECT_FALSE(block.image.has_alpha());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(block.image.get_at(x, y), ref::GREEN) << x << "," << y;
}
