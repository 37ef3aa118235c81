/*
 * Drives a whole Game one frame at a time, with the events of that frame as a batch, and checks
 * the state it lands in, the counters it keeps or clears and what it draws. A frame takes its
 * events in order first, then runs the rules if the game is playing, then draws, so a key's effect
 * already shows in its own frame. The GameTest cases use the fixture's game with its frame and
 * start_playing helpers; the GameShell cases build their own.
 */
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
    // One player, 55 aliens and 176 bunker blocks.
    EXPECT_EQ(game.all_sprites.size(), 232u);
    EXPECT_TRUE(game.running());
}

// Each row sends one event from one state. Space counts only on the title and R only on the
// results; Q ends the run from both but does nothing in play, while a window's quit ends it from
// all three. Neither Q nor quit changes the state itself, so `to` equals `from` in those rows.
TEST(GameShell, EventTableActsOnlyWhereItShould) {
    struct Case {
        GameState from;
        Event event;
        GameState to;
        bool still_running;
    };
    const Case cases[] = {
        {STATE_START, Event::key_down(Key::Space), STATE_PLAYING, true},
        {STATE_START, Event::key_down(Key::Q), STATE_START, false},
        {STATE_START, Event::key_down(Key::R), STATE_START, true},
        {STATE_START, Event::key_down(Key::Unknown), STATE_START, true},
        {STATE_START, Event::quit(), STATE_START, false},
        {STATE_PLAYING, Event::key_down(Key::Q), STATE_PLAYING, true},
        {STATE_PLAYING, Event::key_down(Key::R), STATE_PLAYING, true},
        {STATE_PLAYING, Event::quit(), STATE_PLAYING, false},
        {STATE_GAMEOVER, Event::key_down(Key::R), STATE_START, true},
        {STATE_GAMEOVER, Event::key_down(Key::Q), STATE_GAMEOVER, false},
        {STATE_GAMEOVER, Event::key_down(Key::Space), STATE_GAMEOVER, true},
        {STATE_GAMEOVER, Event::quit(), STATE_GAMEOVER, false},
    };
    for (const Case& c : cases) {
        Game g({.seed = 5});  // a game of its own: a quit cannot be undone
        g.state = c.from;
        const std::vector<Event> batch{c.event};
        g.step(batch);
        EXPECT_EQ(g.state, c.to) << int(c.from) << "/" << int(c.event.key);
        EXPECT_EQ(g.running(), c.still_running) << int(c.from) << "/" << int(c.event.key);
    }
}

// The flag `true` marks a key press as a repeat. A Space held down must neither start a game from
// the title nor fire once play has begun.
TEST_F(GameTest, AutoRepeatAndKeyReleasesAreIgnored) {
    frame({Event::key_down(Key::Space, true), Event::key_up(Key::Space)});
    EXPECT_EQ(game.state, STATE_START);
    start_playing();
    frame({Event::key_down(Key::Space, true)});
    EXPECT_EQ(game.total_shots, 0);
}

// The rules run in the same frame as the starting press, so that press could be read twice, as a
// start and as a shot; the zero counts show it is used up by the start.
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
    // Each event is judged by the state the one before it left: R leads to the title, where Space
    // starts a game. Judged by the state at the start of the batch, Space would do nothing.
    frame({Event::key_down(Key::R), Event::key_down(Key::Space)});
    EXPECT_EQ(game.state, STATE_PLAYING);
}

TEST_F(GameTest, QuitFinishesTheBatchAndTheFrame) {
    const double star_y = game.starfield.stars[0].y;
    frame({Event::quit(), Event::key_down(Key::Space)});
    EXPECT_FALSE(game.running());
    EXPECT_EQ(game.state, STATE_PLAYING);  // the Space after the quit still started a game
    // The star may move down or wrap to the top, so only a change is asked for.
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
    // One alien short, so that the 55 at the end can only come from a rebuilt formation.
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
        game.starfield.stars[3].y = 100;  // far from the bottom, so it cannot wrap
        // A copy, as the frame moves the star in place.
        const Star before = game.starfield.stars[3];
        frame();
        EXPECT_DOUBLE_EQ(game.starfield.stars[3].y, before.y + before.speed) << int(s);
    }
}

TEST_F(GameTest, OnlyPlayAdvancesTheLevelAndRunsTheShakeDown) {
    game.fire_shot();
    const auto shot = game.player_bullets.view().front();
    const auto alien = game.aliens.view().front();
    for (GameState s : {STATE_START, STATE_GAMEOVER}) {
        game.state = s;
        game.shake_amount = 2;
        // Far over the interval of 43, so a single run of the rules would move the alien and show
        // up below.
        game.move_timer = 1000;  // a march step is due
        const kit::Rect shot_at = shot->rect, alien_at = alien->rect;
        frame();
        EXPECT_EQ(game.state, s);
        EXPECT_EQ(game.shake_amount, 2) << int(s);
        EXPECT_EQ(shot->rect, shot_at) << int(s);
        EXPECT_EQ(alien->rect, alien_at) << int(s);
    }
    game.state = STATE_PLAYING;
    // The shake counts down from 2 and stops at 0 rather than going negative.
    for (int expected : {1, 0, 0}) {
        frame();
        EXPECT_EQ(game.shake_amount, expected);
    }
    // One step of 12 from 90: the timer left at 1000 brings it in the first playing frame, and the
    // two frames after are too few for another.
    EXPECT_EQ(alien->rect.x, 102);
}

TEST_F(GameTest, PlayingFrameShowsTheHudAndScanlines) {
    start_playing();
    const kit::Surface& screen = game.screen();
    // Rows that are multiples of 4 are passed over, since the scanlines darken them and text there
    // no longer has its exact colour.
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
    // Rows 0 and 596 are the first and last multiples of 4 on a screen 600 high.
    for (int x = 0; x < 800; x += 37) {
        EXPECT_EQ(screen.get_at(x, 0), (kit::Color{10, 10, 20, 255}));
        EXPECT_EQ(screen.get_at(x, 596), (kit::Color{10, 10, 20, 255}));
    }
}

// Whoever times a frame's parts is told each as it ends, in the frame's
// order; the sprites only while playing, as only then are they drawn.
TEST(GameShell, TellsEachPartOfAFrameAsItEnds) {
    // Declared before the game, because the callback holds a reference to it and must not outlive
    // it.
    std::vector<FramePart> told;
    Game game{{.seed = 5, .part_done = [&](FramePart p) { told.push_back(p); }}};
    game.step();
    using enum FramePart;
    EXPECT_EQ(told, (std::vector{rules, fill, starfield, texts, scanlines, present}));
    told.clear();
    const std::vector<Event> space{Event::key_down(Key::Space)};
    game.step(space);
    EXPECT_EQ(game.state, STATE_PLAYING);
    EXPECT_EQ(told, (std::vector{rules, fill, starfield, sprites, texts, scanlines, present}));
}
