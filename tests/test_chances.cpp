// Every chance and random pick of play, pinned through the seeded generator: a
// replay of the draws (tests/draws.h) picks seeds whose draws fall just inside
// or just outside a chance, and tells which member a pick takes.
#include <string>

#include "objects/constants.h"
#include "tests/draws.h"
#include "tests/game_fixture.h"

using namespace quarnex;

namespace {

constexpr double SHIP_CHANCE = 0.003;
constexpr double WAVE1_FIRE = 0.0115;  // wave 1, whole formation

// One frame of rules from a chosen seed. The stars are taken away, so that
// only the rules draw, and the formation holds still.
class PinnedFrame : public GameTest {
  protected:
    void SetUp() override {
        start_playing();
        clear_stars();
        hold_march();
    }
    void at_wave(int wave, std::size_t alive) {
        game.wave = wave;
        game.reset_level();
        hold_march();
        thin_formation(alive);
    }
    void frame_from(std::uint64_t seed) {
        game.rng().seed(seed);
        game.update_logic();
    }
    int requests(Sound sound) { return game.sound_manager().requests(sound); }
};

}  // namespace

TEST_F(PinnedFrame, AShipArrivesBelowItsChanceFromTheSideItsPickGives) {
    struct Case {
        double low, high;  // where the frame's first draw lies
        int side_pick;     // -1: no ship; else the pick from (-1, 1)
        int x, speed;
    };
    const Case cases[] = {
        {0.0028, SHIP_CHANCE, 0, 810, -4},
        {0.0028, SHIP_CHANCE, 1, -75, 4},
        {0.0, 0.0002, 1, -75, 4},
        {SHIP_CHANCE, 0.0032, -1, 0, 0},
    };
    for (const Case& c : cases) {
        const std::uint64_t seed = seed_where([&](Draws& d) {
            if (!within(d.chance(), c.low, c.high))
                return false;
            return c.side_pick < 0 || d.pick(2) == c.side_pick;
        });
        game.reset_level();
        hold_march();
        const int warbles = requests(Sound::Ufo);
        frame_from(seed);
        const auto ship = game.ufo_group.sprite();
        if (c.side_pick < 0) {
            EXPECT_EQ(ship, nullptr) << "seed " << seed;
            EXPECT_EQ(requests(Sound::Ufo), warbles);
            continue;
        }
        ASSERT_NE(ship, nullptr) << "seed " << seed;
        EXPECT_EQ(ship->rect.topleft(), (kit::Point{c.x, 50})) << "seed " << seed;
        EXPECT_EQ(ship->speed, c.speed);
        EXPECT_EQ(requests(Sound::Ufo), warbles + 1);
    }
}

TEST_F(PinnedFrame, NoArrivalIsDrawnWhileAShipFlies) {
    // The frame's first draw would bring a ship, and as the fire draw it fires.
    const std::uint64_t seed =
        seed_where([](Draws& d) { return d.chance() < SHIP_CHANCE && d.chance() >= WAVE1_FIRE; });
    const auto ship = ship_at(400, 50);
    frame_from(seed);
    EXPECT_EQ(game.ufo_group.sprite(), ship);
    EXPECT_EQ(game.alien_bullets.size(), 1u);
}

TEST_F(PinnedFrame, AliensFireBelowTheirWavesChanceAndTheShotFallsAtItsSpeed) {
    struct Case {
        int wave;
        std::size_t alive;
        double chance;  // from the table of chances by wave and aliens left
        int top;        // of the formation at this wave
        int fall;       // pixels per frame of the wave's shots
    };
    const Case cases[] = {
        {1, 55, 0.0115, 72, 4},   {3, 55, 0.0145, 96, 5},   {5, 28, 0.0224, 120, 6},
        {10, 55, 0.0250, 180, 8}, {10, 28, 0.0299, 180, 8}, {13, 1, 0.0393, 216, 8},
        {14, 1, 0.04, 220, 8},    {20, 55, 0.04, 220, 8},
    };
    for (const Case& c : cases) {
        const std::string label =
            "wave " + std::to_string(c.wave) + ", " + std::to_string(c.alive) + " aliens";
        const int n = static_cast<int>(c.alive);
        for (bool fires : {true, false}) {
            int shooter = -1;
            const std::uint64_t seed = seed_where([&](Draws& d) {
                if (d.chance() < SHIP_CHANCE)
                    return false;
                const double draw = d.chance();
                if (!fires)
                    return within(draw, c.chance + 0.0001, c.chance + 0.0003);
                if (!within(draw, c.chance - 0.0003, c.chance - 0.0001))
                    return false;
                // A shooter that neither the last alien nor the first column is.
                shooter = d.pick(n);
                return n == 1 || (shooter != n - 1 && shooter % 11 != 0);
            });
            at_wave(c.wave, c.alive);
            const int zaps = requests(Sound::AlienLaser);
            frame_from(seed);
            if (!fires) {
                EXPECT_TRUE(game.alien_bullets.empty()) << label << ", seed " << seed;
                continue;
            }
            ASSERT_EQ(game.alien_bullets.size(), 1u) << label << ", seed " << seed;
            EXPECT_EQ(requests(Sound::AlienLaser), zaps + 1);
            // Centred on the shooter, on its bottom edge.
            const auto shot = game.alien_bullets.view().front();
            EXPECT_EQ(shot->rect.centerx(), 90 + 55 * (shooter % 11) + 21) << label;
            EXPECT_EQ(shot->rect.bottom(), c.top + 45 * (shooter / 11) + 32) << label;
            EXPECT_EQ(shot->image.get_at(5, 10), RED);
            for (int f = 0; f < 3; ++f) {
                const int y = shot->rect.y;
                game.update_logic();
                EXPECT_EQ(shot->rect.y - y, c.fall) << label;
            }
        }
    }
}

// Frame after frame of play: the frames in which an alien fires and a ship
// arrives, and which alien and side, are the ones the draws give.
TEST_F(PinnedFrame, AWholeRunOfFramesFiresAndSendsShipsWhereTheDrawsSay) {
    struct Case {
        int wave;
        double chance;
        int top;
    };
    for (const Case& c : {Case{1, 0.0115, 72}, Case{10, 0.025, 180}}) {
        at_wave(c.wave, 55);
        const int warbles = requests(Sound::Ufo);
        const std::uint64_t seed = 77;
        Draws d(seed);
        game.rng().seed(seed);
        int shots = 0, ships = 0;
        for (int f = 0; f < 900; ++f) {
            int side = 0, shooter = -1;
            if (d.chance() < SHIP_CHANCE)
                side = d.pick(2) == 0 ? -1 : 1;
            if (d.chance() < c.chance)
                shooter = d.pick(55);
            game.update_logic();
            const auto ship = game.ufo_group.sprite();
            ASSERT_EQ(ship != nullptr, side != 0) << "wave " << c.wave << ", frame " << f;
            if (ship) {
                EXPECT_EQ(ship->side, side);
                ship->kill();  // the slot is empty again for the next frame
                ++ships;
            }
            ASSERT_EQ(game.alien_bullets.size(), shooter < 0 ? 0u : 1u)
                << "wave " << c.wave << ", frame " << f;
            if (shooter >= 0) {
                const auto shot = game.alien_bullets.view().front();
                EXPECT_EQ(shot->rect.centerx(), 111 + 55 * (shooter % 11));
                EXPECT_EQ(shot->rect.bottom(), c.top + 32 + 45 * (shooter / 11));
                shot->kill();
                ++shots;
            }
        }
        EXPECT_GT(shots, 3) << "wave " << c.wave;  // the run has something to compare
        EXPECT_EQ(requests(Sound::Ufo), warbles + ships) << "wave " << c.wave;
    }
}

TEST_F(PinnedFrame, TopRowKillsDropACapsuleBelowAQuarterOfTheKindPicked) {
    struct Case {
        double low, high;  // the capsule draw
        int kind;          // the pick from (shield, multi); -1 for none
    };
    const Case cases[] = {
        {0.247, 0.25, 0}, {0.247, 0.25, 1}, {0.0, 0.01, 1}, {0.25, 0.253, -1}, {0.29, 0.30, -1},
    };
    const PowerUpKind kinds[] = {PowerUpKind::Shield, PowerUpKind::Multi};
    for (const Case& c : cases) {
        const std::uint64_t seed = seed_where([&](Draws& d) {
            if (d.chance() < SHIP_CHANCE || d.chance() < WAVE1_FIRE)
                return false;
            d.explosion();
            if (!within(d.chance(), c.low, c.high))
                return false;
            return c.kind < 0 || d.pick(2) == c.kind;
        });
        game.reset_level();
        hold_march();
        const auto alien = game.aliens.view()[4];  // row 0, spans x 310..352, y 72..104
        player_shot(325, 80);
        frame_from(seed);
        ASSERT_FALSE(alien->alive());
        ASSERT_EQ(game.aliens.size(), 54u);  // the row below is untouched
        if (c.kind < 0) {
            EXPECT_TRUE(game.powerups.empty()) << "seed " << seed;
            continue;
        }
        ASSERT_EQ(game.powerups.size(), 1u) << "seed " << seed;
        const auto capsule = game.powerups.view().front();
        EXPECT_EQ(capsule->kind, kinds[c.kind]) << "seed " << seed;
        EXPECT_EQ(capsule->rect.center(), (kit::Point{331, 104}));
        EXPECT_EQ(game.all_sprites.view().back(), capsule);
    }
}

TEST_F(PinnedFrame, KillsBelowTheTopRowDrawNoCapsuleChance) {
    // A row-1 kill, then a row-0 kill by a later shot in the same frame: the
    // capsule chance is the first draw after both explosions. Were a chance
    // drawn for the row-1 kill too, the draws would fall one later.
    int kind = -1;
    const std::uint64_t seed = seed_where([&](Draws& d) {
        if (d.chance() < SHIP_CHANCE || d.chance() < WAVE1_FIRE)
            return false;
        d.explosion();
        d.explosion();
        if (d.chance() >= 0.25)
            return false;
        Draws next = d;
        if (next.chance() < 0.25)
            return false;
        kind = d.pick(2);
        return true;
    });
    const auto lower = game.aliens.view()[13];  // row 1, spans x 200..242, y 117..149
    const auto upper = game.aliens.view()[6];   // row 0, spans x 420..462
    player_shot(210, 121);
    player_shot(430, 76);
    frame_from(seed);
    EXPECT_FALSE(lower->alive());
    EXPECT_FALSE(upper->alive());
    ASSERT_EQ(game.powerups.size(), 1u) << "seed " << seed;
    EXPECT_EQ(game.powerups.view().front()->kind,
              kind == 0 ? PowerUpKind::Shield : PowerUpKind::Multi);
    EXPECT_EQ(game.powerups.view().front()->rect.center(), (kit::Point{441, 104}));
}

TEST_F(PinnedFrame, OnlyTheTopRowEverDropsCapsules) {
    // Every alien of rows 1 to 4 shot down alone, whatever the draws.
    const auto formation = game.aliens.sprites();
    for (std::size_t i = 11; i < 55; ++i) {
        const auto& alien = formation[i];
        player_shot(alien->rect.x + 15, alien->rect.y + 4);
        game.update_logic();
        hold_march();
        ASSERT_FALSE(alien->alive()) << i;
        for (const auto& b : game.alien_bullets.sprites())
            b->kill();
        EXPECT_TRUE(game.powerups.empty()) << "alien " << i;
    }
    EXPECT_EQ(game.aliens.size(), 11u);
    EXPECT_EQ(game.score, 22 * 20 + 22 * 10);
}

TEST_F(PinnedFrame, ADownedShipIsWorthItsPickedValueAndAlwaysDropsACapsule) {
    struct Case {
        int value_pick, kind_pick, value;
        PowerUpKind kind;
    };
    const Case cases[] = {
        {0, 1, 100, PowerUpKind::Multi},
        {1, 0, 200, PowerUpKind::Shield},
        {2, 1, 300, PowerUpKind::Multi},
    };
    int downed = 0;
    for (const Case& c : cases) {
        // The ship holds the slot, so the frame draws for fire first.
        const std::uint64_t seed = seed_where([&](Draws& d) {
            if (d.chance() < WAVE1_FIRE || d.pick(3) != c.value_pick)
                return false;
            d.explosion();
            // A capsule chance drawn here would most likely refuse the capsule.
            Draws next = d;
            return next.chance() >= 0.25 && d.pick(2) == c.kind_pick;
        });
        game.reset_level();
        hold_march();
        game.score = 0;
        const auto ship = ship_at(300, 10);  // spans x 300..370, y 10..45
        player_shot(320, 20);
        frame_from(seed);
        EXPECT_FALSE(ship->alive());
        EXPECT_EQ(game.score, c.value) << "seed " << seed;
        EXPECT_EQ(game.ufos_destroyed, ++downed);  // counted across levels
        ASSERT_EQ(game.powerups.size(), 1u) << "seed " << seed;
        EXPECT_EQ(game.powerups.view().front()->kind, c.kind) << "seed " << seed;
        EXPECT_EQ(game.powerups.view().front()->rect.center(), (kit::Point{335, 45}));
        ASSERT_EQ(game.particles.size(), 15u);
        EXPECT_EQ(game.particles.view().front()->image.get_at(0, 0), RED);
    }
}
