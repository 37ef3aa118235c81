#include "tests/game_fixture.h"

#include "objects/constants.h"

using namespace quarnex;
using kit::Event;
using kit::Key;

TEST_F(GameTest, StartsOnTheTitleWithAWholeLevelBehindIt) {
    EXPECT_EQ(game.platform().caption(), "Quarnex: Velkor Edition");
    EXPECT_EQ(game.screen().width(), 800);
    EXPECT_EQ(game.screen().height(), 600);
    EXPECT_EQ(game.state, STATE_START);
    EXPECT_EQ(game.all_sprites.size(), 232u);
    EXPECT_TRUE(game.running());
}

TEST_F(GameTest, EventTableActsOnlyWhereItShould) {
    struct Case {
        GameState from;
        Key key;
        GameState to;
        bool still_running;
    };
    const Case cases[] = {
        {STATE_START, Key::Space, STATE_PLAYING, true},
        {STATE_START, Key::Q, STATE_START, false},
        {STATE_START, Key::R, STATE_START, true},
        {STATE_START, Key::Unknown, STATE_START, true},
        {STATE_PLAYING, Key::Q, STATE_PLAYING, true},
        {STATE_PLAYING, Key::R, STATE_PLAYING, true},
        {STATE_GAMEOVER, Key::R, STATE_START, true},
        {STATE_GAMEOVER, Key::Q, STATE_GAMEOVER, false},
        {STATE_GAMEOVER, Key::Space, STATE_GAMEOVER, true},
    };
    for (const Case& c : cases) {
        Game g({.seed = 5});
        g.state = c.from;
        const std::vector<Event> batch{Event::key_down(c.key)};
        g.step(batch);
        EXPECT_EQ(g.state, c.to) << int(c.from) << "/" << int(c.key);
        EXPECT_EQ(g.running(), c.still_running) << int(c.from) << "/" << int(c.key);
    }
}

TEST_F(GameTest, AutoRepeatAndKeyReleasesAreIgnored) {
    frame({Event::key_down(Key::Space, true), Event::key_up(Key::Space)});
    EXPECT_EQ(game.state, STATE_START);
    start_playing();
    frame({Event::key_down(Key::Space, true)});
    EXPECT_EQ(game.total_shots, 0);
}

TEST_F(GameTest, TheStartingSpaceIsNotAShotAndTheFirstFrameIsPlayed) {
    game.shake_amount = 20;  // left over from an earlier game
    start_playing();
    EXPECT_EQ(game.state, STATE_PLAYING);
    EXPECT_EQ(game.player_bullets.size(), 0u);
    EXPECT_EQ(game.total_shots, 0);
    EXPECT_EQ(game.shake_amount, 19);  // update_logic already ran in this frame
}

TEST_F(GameTest, ResultsThroughTitleIntoANewGameInOneBatch) {
    game.state = STATE_GAMEOVER;
    frame({Event::key_down(Key::R), Event::key_down(Key::Space)});
    EXPECT_EQ(game.state, STATE_PLAYING);
}

TEST_F(GameTest, QuitFinishesTheBatchAndTheFrame) {
    const double star_y = game.starfield.stars[0].y;
    frame({Event::quit(), Event::key_down(Key::Space)});
    EXPECT_FALSE(game.running());
    EXPECT_EQ(game.state, STATE_PLAYING);  // the Space after the quit still started a game
    EXPECT_NE(game.starfield.stars[0].y, star_y);
}

TEST_F(GameTest, NewGameResetsCountersButKeepsTheBest) {
    game.state = STATE_GAMEOVER;
    game.score = 4321;
    game.high_score = 4321;
    game.lives = 0;
    game.wave = 7;
    game.total_shots = 90;
    game.total_hits = 40;
    game.ufos_destroyed = 2;
    game.aliens.view().front()->kill();
    frame({Event::key_down(Key::R)});
    EXPECT_EQ(game.score, 4321);  // the title screen leaves the finished game alone
    start_playing();
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(game.wave, 1);
    EXPECT_EQ(game.total_shots, 0);
    EXPECT_EQ(game.total_hits, 0);
    EXPECT_EQ(game.ufos_destroyed, 0);
    EXPECT_EQ(game.high_score, 4321);
    EXPECT_EQ(game.aliens.size(), 55u);
}

TEST_F(GameTest, StarsMoveOncePerFrameInEveryState) {
    for (GameState s : {STATE_START, STATE_GAMEOVER, STATE_PLAYING}) {
        game.state = s;
        const Star before = game.starfield.stars[3];
        frame();
        const Star& after = game.starfield.stars[3];
        if (after.y != 0.0) {
            EXPECT_DOUBLE_EQ(after.y, before.y + before.speed) << int(s);
        }
    }
}

TEST_F(GameTest, PlayingFrameShowsTheHudAndScanlines) {
    start_playing();
    const kit::Surface& screen = game.screen();
    auto any_pixel = [&](kit::Rect area, kit::Color c) {
        for (int y = area.y; y < area.bottom(); ++y)
            for (int x = area.x; x < area.right(); ++x)
                if (y % 4 != 0 && screen.get_at(x, y) == c)
                    return true;
        return false;
    };
    EXPECT_TRUE(any_pixel({20, 20, 150, 22}, WHITE));   // SCORE
    EXPECT_TRUE(any_pixel({20, 565, 120, 22}, BLUE));   // WAVE
    EXPECT_TRUE(any_pixel({650, 20, 140, 22}, GREEN));  // LIVES
    for (int x = 0; x < 800; x += 37) {
        EXPECT_EQ(screen.get_at(x, 0), (kit::Color{10, 10, 20, 255}));
        EXPECT_EQ(screen.get_at(x, 596), (kit::Color{10, 10, 20, 255}));
    }
}
