/*
 * Runs the game's logic frame by frame to check how the formation marches, how often and how fast
 * aliens shoot, and when a mystery ship may come. A march step happens in the update in which
 * move_timer reaches an interval that depends on the wave and the number of aliens left; it is 12
 * pixels sideways, or 22 down with a change of direction at a margin. The tests see a step by
 * comparing alien positions before and after update_logic. Some set the timer themselves to get a
 * step at once, and the long marches clear alien shots so that nothing but the march affects the
 * result.
 */
#include "tests/game_fixture.h"

#include "app/pace.h"
#include "objects/constants.h"

using namespace quarnex;

namespace {

// The edge of the whole formation, whichever alien holds it. With no aliens left it is 0.
int rightmost(const Game& game) {
    int r = 0;
    for (const auto& a : game.aliens.view())
        r = std::max(r, a->rect.right());
    return r;
}

}  // namespace

TEST_F(GameTest, MarchPaceMatchesTheTableForEveryWaveAndSize) {
    const int sizes[] = {55, 54, 50, 44, 40, 30, 20, 11, 10, 5, 2, 1};
    // One row a wave, one column for each entry of `sizes`. The last row serves wave 13 and later,
    // as the base interval has reached its floor of 20 there.
    const int table[][12] = {
        {43, 42, 39, 36, 33, 27, 21, 15, 14, 11, 9, 9},
        {41, 40, 38, 34, 32, 26, 20, 14, 14, 11, 9, 8},
        {39, 38, 36, 32, 30, 24, 19, 14, 13, 10, 8, 8},
        {37, 36, 34, 31, 28, 23, 18, 13, 12, 10, 8, 7},
        {35, 34, 32, 29, 27, 22, 17, 12, 12, 9, 8, 7},
        {33, 32, 30, 27, 25, 21, 16, 11, 11, 9, 7, 7},
        {31, 30, 28, 26, 24, 19, 15, 11, 10, 8, 7, 6},
        {29, 28, 26, 24, 22, 18, 14, 10, 10, 7, 6, 6},
        {27, 26, 25, 22, 21, 17, 13, 9, 9, 7, 6, 5},
        {25, 24, 23, 21, 19, 15, 12, 8, 8, 6, 5, 5},
        {23, 22, 21, 19, 17, 14, 11, 8, 7, 6, 5, 4},
        {21, 20, 19, 17, 16, 13, 10, 7, 7, 5, 4, 4},
        {20, 19, 18, 16, 15, 12, 9, 7, 6, 5, 4, 4},
    };
    for (int wave = 1; wave <= 14; ++wave) {
        // Wave 14 reads wave 13's row, which checks that the pace does not go on shortening.
        const int* row = table[std::min(wave, 13) - 1];
        for (int s = 0; s < 12; ++s) {
            game.wave = wave;
            game.reset_level();
            thin_formation(static_cast<std::size_t>(sizes[s]));
            // The step comes in the frame in which the timer reaches the interval.
            game.move_timer = 0;
            const int first = game.aliens.view().front()->rect.x;
            int frames = 0;
            // The limit only ends the loop if the formation never steps; the longest wait in the
            // table is 43.
            while (game.aliens.view().front()->rect.x == first && frames < 100) {
                game.update_logic();
                ++frames;
            }
            EXPECT_EQ(frames, row[s]) << "wave " << wave << ", " << sizes[s] << " aliens";
        }
    }
}

TEST_F(GameTest, FullFormationMarchesRightDropsThenTurnsLeft) {
    start_playing();
    // Starts at 2 because start_playing accounts for the first frame. The loop ends after frame
    // 42, one short of the interval, so nothing may have moved yet.
    for (int f = 2; f < 43; ++f)
        frame();
    EXPECT_EQ(rightmost(game), 682);
    frame();  // frame 43: the first step
    EXPECT_EQ(rightmost(game), 694);
    for (int beat = 2; beat <= 9; ++beat) {
        for (int f = 0; f < 43; ++f)
            frame();
        EXPECT_EQ(rightmost(game), 682 + 12 * beat);
    }
    // Past the margin of 780 after nine steps of 12 from 682. The edge is tested at the start of a
    // beat, so this overshoot stands and the next beat drops.
    ASSERT_EQ(rightmost(game), 790);
    const int top = game.aliens.view().front()->rect.y;
    for (int f = 0; f < 43; ++f)
        frame();  // 10th beat: a drop, no sideways move
    EXPECT_EQ(rightmost(game), 790);
    EXPECT_EQ(game.aliens.view().front()->rect.y, top + 22);
    EXPECT_EQ(game.alien_direction, -1);
    for (int f = 0; f < 43; ++f)
        frame();
    EXPECT_EQ(rightmost(game), 778);
}

TEST_F(GameTest, AKillShortensTheWaitAtOnce) {
    start_playing();
    // Already past the 14 frames that ten aliens wait, though short of the 43 of a full formation.
    // The step must come in the very next update, and the timer then restarts from 0 without
    // keeping the surplus.
    game.move_timer = 20;
    thin_formation(10);  // wave 1 with 10 aliens: interval 14
    const int x = game.aliens.view().front()->rect.x;
    game.update_logic();
    EXPECT_EQ(game.aliens.view().front()->rect.x, x + 12);
    EXPECT_EQ(game.move_timer, 0);
}

namespace {

// A run of equal steps: the move made in one beat, and how many beats in a row made it.
struct Move {
    int dx, dy, beats;
};

// Forces one march step per frame and returns the moves as runs of equal
// steps. Alien shots are cleared so that nothing else changes.
std::vector<Move> march_runs(Game& game, int beats) {
    std::vector<Move> runs;
    for (int i = 0; i < beats; ++i) {
        const kit::Point before = game.aliens.view().front()->rect.topleft();
        // Far above the longest interval, 43, so the next update is certain to step.
        game.move_timer = 1000;
        game.update_logic();
        for (const auto& b : game.alien_bullets.sprites())
            b->kill();
        const kit::Point after = game.aliens.view().front()->rect.topleft();
        const int dx = after.x - before.x, dy = after.y - before.y;
        // An equal step lengthens the current run. A drop or a turn differs in dx or dy and opens
        // a new one.
        if (!runs.empty() && runs.back().dx == dx && runs.back().dy == dy)
            ++runs.back().beats;
        else
            runs.push_back({dx, dy, 1});
    }
    return runs;
}

}  // namespace

TEST_F(GameTest, TheFormationTurnsOnItsOutermostStandingColumnAtBothMargins) {
    struct Case {
        std::vector<int> columns;      // left standing, every row of each
        int right, left, right_again;  // beats of each sweep before its drop
    };
    // Worked out from the edges: a sweep ends on the beat that finds an alien
    // at or past the margin it heads to (right edge 780, left edge 20).
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 9, 15, 15},  // 682 -> 790; 198 -> 18; 610 -> 790
        {{2, 3, 4, 5, 6, 7, 8}, 18, 33, 33},              // 572 -> 788; 416 -> 20 exactly
        {{0}, 54, 60, 60},                                // 132 -> 780 exactly; 738 -> 18
        {{10}, 9, 61, 61},                                // 682 -> 790; 748 -> 16; 58 -> 790
        {{3, 7}, 22, 42, 42},                             // 517 -> 781; 519 -> 15; 277 -> 781
    };
    for (const Case& c : cases) {
        game.state = STATE_PLAYING;
        game.reset_level();
        for (const auto& a : game.aliens.sprites()) {
            // Works only straight after the reset, while the columns still stand at 90, 145, 200
            // and so on: x 255 gives column 3.
            const int column = (a->rect.x - 90) / 55;
            if (std::find(c.columns.begin(), c.columns.end(), column) == c.columns.end())
                a->kill();
        }
        // Each of the three sweeps ends in a drop that takes a beat of its own. For the first
        // column alone that is 54 + 60 + 60 + 3 = 177.
        const int beats = c.right + c.left + c.right_again + 3;
        const std::vector<Move> runs = march_runs(game, beats);
        const std::vector<Move> expected = {{12, 0, c.right},       {0, 22, 1},
                                            {-12, 0, c.left},       {0, 22, 1},
                                            {12, 0, c.right_again}, {0, 22, 1}};
        // Fatal, because the loop below uses the index of a run for `expected` too.
        ASSERT_EQ(runs.size(), expected.size())
            << c.columns.size() << " columns from " << c.columns.front();
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].dx, expected[i].dx) << i;
            EXPECT_EQ(runs[i].dy, expected[i].dy) << i;
            EXPECT_EQ(runs[i].beats, expected[i].beats)
                << "run " << i << ", " << c.columns.size() << " columns from " << c.columns.front();
        }
    }
}

TEST_F(GameTest, LeftAloneTheFormationMarchesDownIntoTheCannonsHeight) {
    // The bottom row starts at 284 (wave 1) or 432 (wave 14) and drops 22 a
    // time on beats 10, 26, 42, ...; the drop that takes it to 535 or more
    // ends the game: the 12th (beat 186, 43 frames a beat) or the 5th (beat
    // 74, 20 frames a beat).
    struct Case {
        int wave, frame, bottom;
    };
    // The frames are beats times interval, 186 * 43 and 74 * 20. The bottoms are 284 + 12 * 22 and
    // 432 + 5 * 22; one drop earlier they are 526 and 520, still above 535.
    for (const Case& c : {Case{1, 7998, 548}, Case{14, 1480, 542}}) {
        game.wave = c.wave;
        game.reset_level();
        game.state = STATE_PLAYING;
        int frame = 0;
        while (game.state == STATE_PLAYING && frame < 10000) {
            game.update_logic();
            ++frame;
            // Cleared in every frame, so that alien shots have no part in how or when the game
            // ends.
            for (const auto& b : game.alien_bullets.sprites())
                b->kill();
        }
        EXPECT_EQ(frame, c.frame) << "wave " << c.wave;
        EXPECT_EQ(game.aliens.view().back()->rect.bottom(), c.bottom) << "wave " << c.wave;
        // With any alien lost the interval would shorten and the frame count above would no longer
        // hold.
        EXPECT_EQ(game.aliens.size(), 55u);
    }
}

TEST(Pace, FireChanceByWaveAndFormationSize) {
    struct Case {
        int wave;
        std::size_t alive;
        double chance;
    };
    // A wave adds 0.0015. Going from 55 aliens to 28 adds 0.0049, and down to 1 adds 0.0098. Wave
    // 14 with one alien would come to 0.0408 and is held at 0.04, while wave 20 reaches 0.04 with
    // a full formation.
    const Case cases[] = {
        {1, 55, 0.0115},  {1, 28, 0.0164},  {1, 1, 0.0213},   {2, 55, 0.0130},  {2, 28, 0.0179},
        {2, 1, 0.0228},   {5, 55, 0.0175},  {5, 28, 0.0224},  {5, 1, 0.0273},   {10, 55, 0.0250},
        {10, 28, 0.0299}, {10, 1, 0.0348},  {13, 55, 0.0295}, {13, 28, 0.0344}, {13, 1, 0.0393},
        {14, 55, 0.0310}, {14, 28, 0.0359}, {14, 1, 0.04},    {17, 55, 0.0355}, {17, 28, 0.04},
        {20, 55, 0.04},   {40, 1, 0.04},
    };
    for (const Case& c : cases) {
        // The table is rounded to four decimals, so half a unit of the last one is allowed.
        EXPECT_NEAR(pace::fire_chance(c.wave, c.alive), c.chance, 0.00005)
            << "wave " << c.wave << ", " << c.alive << " aliens";
    }
    EXPECT_EQ(pace::fire_chance(14, 1), 0.04);  // capped exactly
}

TEST(Pace, AlienShotsFallByTheWholePartOfTheirSpeed) {
    const int fall[] = {4, 4, 5, 5, 6, 6, 6, 7, 7, 8, 8, 8};
    for (int wave = 1; wave <= 12; ++wave) {
        kit::SpriteGroup<Bullet> g;
        auto b = std::make_shared<Bullet>(100, 100, pace::alien_bullet_speed(wave), RED);
        g.add(b);
        // Several frames in a row must fall equally far. If fractions were carried over, a speed
        // of 4.5, say, would fall 4 and 5 by turns.
        for (int frame = 0; frame < 5; ++frame) {
            const int y = b->rect.y;
            b->update();
            EXPECT_EQ(b->rect.y - y, fall[wave - 1]) << "wave " << wave;
        }
    }
}

namespace {

// A seed whose first draw brings a mystery ship.
std::uint64_t seed_for_arrival() {
    for (std::uint64_t s = 1;; ++s) {
        kit::Random r(s);
        if (r.random() < 0.003)
            return s;
    }
}

}  // namespace

TEST_F(GameTest, MysteryShipArrivesWithItsWarbleAndFliesAlone) {
    start_playing();
    int frames = 0;
    // At a chance of 0.003 a frame, 5,000 frames without a ship are next to impossible, so the
    // limit serves only to end a broken run.
    while (game.ufo_group.empty() && frames < 5000) {
        game.update_logic();
        ++frames;
    }
    ASSERT_FALSE(game.ufo_group.empty());
    EXPECT_EQ(game.sound_manager().requests(Sound::Ufo), 1);
    const auto ship = game.ufo_group.sprite();
    EXPECT_EQ(game.all_sprites.view().back(), ship);
    const int x = ship->rect.x;
    for (int i = 0; i < 100 && ship->alive(); ++i) {
        game.update_logic();
        EXPECT_EQ(game.ufo_group.sprite(), ship);  // no second ship while it flies
    }
    // Holds only if the ship flew for the full 100 frames; had it left early, the loop would have
    // stopped short and this would fail.
    EXPECT_EQ(ship->rect.x, x + 100 * ship->speed);
}

TEST_F(GameTest, AShipLeavingInTheSpriteUpdateFreesTheSlotForTheSameFrame) {
    start_playing();
    auto ship = std::make_shared<MysteryShip>(game.rng());
    game.ufo_group.add(ship);
    game.all_sprites.add(ship);
    ship->rect.x = ship->side == 1 ? 897 : -170;  // its next move takes it out
    for (Star& s : game.starfield.stars)
        s.y = 0;  // no star wraps, so no other draw comes first
    // Must come after the ship is built, since its constructor is given this generator, and right
    // before the update, so that the chosen draw is the next one made.
    game.rng().seed(seed_for_arrival());
    game.update_logic();
    EXPECT_FALSE(ship->alive());
    ASSERT_FALSE(game.ufo_group.empty());
    // The old ship is still held here, so a new one cannot have its address, and different
    // pointers do mean a second ship. It can only arrive in this frame if sprites are updated
    // before the arrival is decided.
    EXPECT_NE(game.ufo_group.sprite(), ship);
}
