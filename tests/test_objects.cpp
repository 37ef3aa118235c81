/*
 * Checks the geometry, movement, pictures and end of life of bullets, aliens, mystery ships,
 * capsules and particles by building each one directly, without a running game. Tests that follow
 * a sprite to its death put it in a group, call update() once per frame and read alive()
 * afterwards. The shared pointer held beside the group keeps the dead sprite readable. Expected
 * positions depend on both the constructor's anchor point and the truncation to whole pixels in
 * each update.
 */
#include <gtest/gtest.h>

#include "kit/font.h"
#include "objects/alien.h"
#include "objects/bullet.h"
#include "objects/constants.h"
#include "objects/mystery_ship.h"
#include "objects/particle.h"
#include "objects/power_up.h"
#include "tests/draws.h"

using namespace quarnex;

namespace {

// A bullet alone in a group, as the game holds them.
struct Flying {
    kit::SpriteGroup<Bullet> group;
    std::shared_ptr<Bullet> bullet;
    // The point is the bullet's bottom centre, not its corner: (400, 535) gives the upright 12 by
    // 24 picture a left edge of 394 and a top of 511.
    Flying(int x, int y, double speed, int angle = 0) {
        bullet = std::make_shared<Bullet>(x, y, speed, GREEN, angle);
        group.add(bullet);
    }
    // Updates until the bullet dies; returns the update that killed it.
    int updates_to_death(int limit = 1000) {
        // Counts from 1, so a bullet killed by its first update gives 1. The limit stops the loop
        // for a bullet that stays on screen, and -1 reports that case.
        for (int i = 1; i <= limit; ++i) {
            bullet->update();
            if (!bullet->alive())
                return i;
        }
        return -1;
    }
};

}  // namespace

TEST(Bullet, GlowAndCoreColoursWithoutBlending) {
    const Bullet b(400, 535, -10, GREEN);
    EXPECT_EQ(b.rect, (kit::Rect{394, 511, 12, 24}));
    // The point (3, 1) lies in the glow above the core, (5, 10) in the core, and column 0 outside
    // both.
    EXPECT_EQ(b.image.get_at(3, 1), (kit::Color{100, 255, 100, 100}));
    EXPECT_EQ(b.image.get_at(5, 10), GREEN);
    EXPECT_EQ(b.image.get_at(0, 10).a, 0);
    EXPECT_EQ(b.speed_x, 0.0);
    const Bullet yellow(400, 535, -10, YELLOW);
    EXPECT_EQ(yellow.image.get_at(3, 10), (kit::Color{255, 255, 100, 100}));
}

TEST(Bullet, AngledShotsLeanTowardTheirSide) {
    const Bullet left(400, 535, -10, YELLOW, -20);
    const Bullet right(400, 535, -10, YELLOW, 20);
    // Both leans give the same 19 by 26 box, still anchored at the bottom centre: 400 - 19 / 2 =
    // 391 and 535 - 26 = 509.
    EXPECT_EQ(left.rect, (kit::Rect{391, 509, 19, 26}));
    EXPECT_EQ(right.rect, (kit::Rect{391, 509, 19, 26}));
    EXPECT_EQ(left.speed_x, -3.0);
    EXPECT_EQ(right.speed_x, 3.0);
    // The core's top sits left of centre on the left shot, right of it on the right.
    auto core_top_x = [](const Bullet& b) {
        // Rows are scanned from the top, so the first match is the leftmost core pixel in the
        // highest row that has one. Glow pixels do not match, because their alpha is 100. Column 9
        // is the middle of the 19.
        for (int y = 0; y < b.image.height(); ++y)
            for (int x = 0; x < b.image.width(); ++x)
                if (b.image.get_at(x, y) == YELLOW)
                    return x;
        return -1;
    };
    EXPECT_LT(core_top_x(left), 9);
    EXPECT_GT(core_top_x(right), 9);
}

TEST(Bullet, LifeCycleAtTheEdges) {
    {
        Flying f(400, 535, -10);  // top 511
        // 511 - 51 * 10 = 1. The next update takes the top to -9 and ends the bullet while its
        // bottom is still at 15, so the top edge decides.
        for (int i = 0; i < 51; ++i)
            f.bullet->update();
        EXPECT_EQ(f.bullet->rect.y, 1);
        EXPECT_TRUE(f.bullet->alive());
        f.bullet->update();
        EXPECT_FALSE(f.bullet->alive());
    }
    EXPECT_EQ(Flying(400, 535, -10, -20).updates_to_death(), 51);  // top reaches -1
    EXPECT_EQ(Flying(400, 535, -10, 20).updates_to_death(), 51);
    // Drifting left it dies once its left edge passes 0; right only past 800.
    EXPECT_EQ(Flying(11, 600, -10, -20).updates_to_death(), 1);  // left edge 2 to -1
    EXPECT_EQ(Flying(806, 600, -10, 20).updates_to_death(), 2);  // 797, 800, 803
    {
        // An alien shot at 4.4 falls 4 pixels a frame and survives at y 600 exactly.
        Flying f(100, 596, 4.4);
        // The constructor left the top at 596 - 24 = 572. Moving it to 596 puts one update between
        // the bullet and the limit; the second reaches 604 and ends it.
        f.bullet->rect.y = 596;
        f.bullet->update();
        EXPECT_EQ(f.bullet->rect.y, 600);
        EXPECT_TRUE(f.bullet->alive());
        f.bullet->update();
        EXPECT_FALSE(f.bullet->alive());
    }
    {
        Flying f(806, 100, 0);
        f.bullet->rect.x = 800;
        f.bullet->update();
        EXPECT_TRUE(f.bullet->alive());
    }
}

TEST(Alien, TypesCarryTheirPointsAndColours) {
    struct Case {
        int type, points;
        kit::Color color;
    };
    for (const Case& c : {Case{0, 30, PURPLE}, Case{1, 20, BLUE}, Case{2, 10, WHITE}}) {
        const Alien a(90, 72, c.type);
        EXPECT_EQ(a.rect, (kit::Rect{90, 72, 42, 32}));
        EXPECT_EQ(a.points, c.points);
        EXPECT_EQ(a.color, c.color);
        EXPECT_EQ(a.frame, 0);
    }
}

TEST(Alien, StepMovesFlipsTheFrameAndBuildsANewPicture) {
    Alien a(90, 72, 0);
    EXPECT_EQ(a.image.get_at(12, 28), PURPLE);  // legs spread out
    // A picture redrawn into the same buffer would keep this address and fail the comparison after
    // the step.
    const std::uint32_t* before = a.image.pixels();
    a.step(12, 0);
    EXPECT_EQ(a.rect.topleft(), (kit::Point{102, 72}));
    EXPECT_EQ(a.frame, 1);
    EXPECT_EQ(a.image.get_at(17, 30), PURPLE);  // legs straight down
    EXPECT_EQ(a.image.get_at(12, 28).a, 0);
    EXPECT_NE(a.image.pixels(), before);
    a.step(0, 22);
    EXPECT_EQ(a.rect.topleft(), (kit::Point{102, 94}));
    EXPECT_EQ(a.frame, 0);
}

TEST(Alien, PicturesFollowTheirShapes) {
    const Alien t0(0, 0, 0);
    EXPECT_EQ(t0.image.get_at(19, 10), BLACK);  // eye
    EXPECT_EQ(t0.image.get_at(21, 6), PURPLE);  // head
    const Alien t2(0, 0, 2);
    EXPECT_EQ(t2.image.get_at(16, 14), BLACK);
    EXPECT_EQ(t2.image.get_at(21, 8), WHITE);
    // Row 29 is the last row of frame 0's feet. Those of frame 1 end at row 27, so this also tells
    // the frames apart.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t2.image.get_at(11 + 6 * i, 29), WHITE);
    // Type 1 is lopsided: one foot on the left in frame 0, and in frame 1 a
    // single antenna and foot on the left with nothing on the right.
    Alien t1(0, 0, 1);
    EXPECT_EQ(t1.image.get_at(15, 13), WHITE);
    EXPECT_EQ(t1.image.get_at(10, 24), BLUE);
    EXPECT_EQ(t1.image.get_at(30, 24).a, 0);
    EXPECT_EQ(t1.image.get_at(5, 5), BLUE);
    EXPECT_EQ(t1.image.get_at(37, 5), BLUE);
    // A step of no distance still flips the frame, which changes the picture without moving the
    // alien.
    t1.step(0, 0);
    EXPECT_EQ(t1.image.get_at(12, 3), BLUE);
    EXPECT_EQ(t1.image.get_at(4, 22), BLUE);
    EXPECT_EQ(t1.image.get_at(37, 5).a, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 34; x < 42; ++x)
            EXPECT_EQ(t1.image.get_at(x, y).a, 0) << x << "," << y;
}

TEST(MysteryShip, CrossesFromEitherSideAndLeavesOnTime) {
    kit::Random rng(11);
    bool seen[2] = {false, false};
    for (int n = 0; n < 20; ++n) {
        kit::SingleSpriteGroup<MysteryShip> slot;
        auto ship = std::make_shared<MysteryShip>(rng);
        slot.add(ship);
        EXPECT_EQ(ship->rect.y, 50);
        EXPECT_EQ(ship->rect.w, 70);
        EXPECT_EQ(ship->rect.h, 35);
        EXPECT_EQ(ship->rect.x, ship->side == 1 ? -75 : 810);
        EXPECT_EQ(ship->speed, 4 * ship->side);
        int updates = 0;
        // Going right, -75 + 4 * 243 = 897 is still alive and 901 is not. Going left, 810 - 4 *
        // 246 = -174 ends the flight.
        while (ship->alive()) {
            ship->update();
            ++updates;
        }
        EXPECT_EQ(updates, ship->side == 1 ? 244 : 246);
        EXPECT_EQ(ship->rect.x, ship->side == 1 ? 901 : -174);
        EXPECT_TRUE(slot.empty());
        seen[ship->side == 1] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST(MysteryShip, PictureIsThreeEllipses) {
    kit::Random rng(1);
    const MysteryShip ship(rng);
    // Each point is covered last by a different ellipse: the dark one at the far left, the red one
    // further in, the white one near the top. The corner lies outside all three.
    EXPECT_EQ(ship.image.get_at(1, 17), (kit::Color{100, 0, 0, 255}));
    EXPECT_EQ(ship.image.get_at(10, 17), RED);
    EXPECT_EQ(ship.image.get_at(35, 5), WHITE);
    EXPECT_EQ(ship.image.get_at(0, 0).a, 0);
}

TEST(PowerUp, KindsLookAndFallAsTheyShould) {
    const kit::Font font = kit::Font::find("Arial", true, 16);
    struct Case {
        PowerUpKind kind;
        kit::Color color;
    };
    for (const Case& c : {Case{PowerUpKind::Shield, CYAN}, Case{PowerUpKind::Multi, YELLOW}}) {
        PowerUp p(100, 585, c.kind, font);
        // A capsule is anchored at its centre: 100 - 15 = 85 and 585 - 15 = 570.
        EXPECT_EQ(p.rect, (kit::Rect{85, 570, 30, 30}));
        EXPECT_EQ(p.image.get_at(28, 15), c.color);  // right corner of the hexagon
        EXPECT_EQ(p.image.get_at(0, 0).a, 0);
        int letter = 0;  // the letter's pixels lie inside the hexagon
        for (int y = 8; y < 24; ++y)
            for (int x = 9; x < 22; ++x)
                letter += p.image.get_at(x, y).a > 0;
        EXPECT_GT(letter, 10);
    }
    kit::SpriteGroup<PowerUp> g;
    auto p = std::make_shared<PowerUp>(100, 585, PowerUpKind::Multi, font);
    g.add(p);
    int updates = 0;
    // The capsule falls 3 pixels an update from 570, so it reaches 600 on the tenth and 603 on the
    // eleventh.
    while (p->alive()) {
        p->update();
        ++updates;
        if (p->rect.y == 600) {
            EXPECT_TRUE(p->alive());  // exactly 600 stays one more frame
        }
    }
    EXPECT_EQ(updates, 11);
    EXPECT_EQ(p->rect.y, 603);
}

TEST(Particle, FliesAtItsDrawnSpeedsUnderGravity) {
    // The draws, in order: a side of 2 to 6, a sideways and an upward speed each
    // from -5 to 5, and a lifetime of 20 to 40. Each update first adds 0.1 of
    // gravity to the vertical speed, then moves, truncating toward zero.
    for (std::uint64_t seed : {3u, 5u, 8u}) {
        kit::Random rng(seed);
        Draws d(seed);
        // These draws must stay in the constructor's order, since swapping two would give each the
        // other's random value.
        const int side = 2 + d.pick(5);
        const double vx = -5.0 + 10.0 * d.chance();
        double vy = -5.0 + 10.0 * d.chance();
        const int lifetime = 20 + d.pick(21);

        Particle p(100, 100, RED, rng);
        ASSERT_EQ(p.rect.w, side) << "seed " << seed;
        ASSERT_EQ(p.lifetime, lifetime) << "seed " << seed;
        int x = 100 - side / 2;
        int y = 100 - side / 2;
        // Twelve frames stay below the shortest lifetime of 20, so the particle cannot expire
        // during the comparison.
        for (int frame = 1; frame <= 12; ++frame) {
            vy += 0.1;
            // The fraction is dropped every frame and not carried over: from 98 at -2.5 the
            // positions are 95, then 92.
            x = static_cast<int>(x + vx);
            y = static_cast<int>(y + vy);
            p.update();
            ASSERT_EQ(p.rect.topleft(), (kit::Point{x, y}))
                << "seed " << seed << ", frame " << frame;
        }
    }
}

TEST(Particle, MovesInWholePixelsUnderGravityAndExpires) {
    kit::Random rng(5);
    kit::SpriteGroup<Particle> g;
    auto p = std::make_shared<Particle>(100, 100, RED, rng);
    g.add(p);
    const int size = p->rect.w;
    EXPECT_GE(size, 2);
    EXPECT_LE(size, 6);
    EXPECT_EQ(p->rect.x, 100 - size / 2);
    EXPECT_GE(p->lifetime, 20);
    EXPECT_LE(p->lifetime, 40);
    // Fixed speeds replace the drawn ones so that the truncation can be worked out. Gravity turns
    // -0.3 into -0.2 before the move.
    p->vel = {0.9, -0.3};
    const kit::Point start = p->rect.topleft();
    p->update();
    EXPECT_EQ(p->rect.x, start.x);      // 0.9 does not move
    EXPECT_EQ(p->rect.y, start.y - 1);  // -0.2 moves one pixel up
    p->lifetime = 2;
    p->update();
    EXPECT_TRUE(p->alive());
    p->update();
    EXPECT_FALSE(p->alive());
}
