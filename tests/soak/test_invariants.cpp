// The soak is only as good as its checker: each case here breaks one rule by
// hand between two frames and expects the checker to name it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "objects/constants.h"
#include "tests/soak/checker_session.h"

using namespace quarnex;
using quarnex::soak::FrameInput;
using quarnex::soak::InvariantChecker;

namespace {

using soak::keys;
using soak::Session;

// Gives the TEST_F bodies the session's game, checker and helpers as members, new for each test.
class CheckerTest : public ::testing::Test, public Session {};

// Guards against false alarms: a rule that is too strict would fail here on lawful play.
TEST_F(CheckerTest, HonestPlayPasses) {
    start();
    FrameInput right;
    right.held.set(kit::Key::Right, true);
    for (int i = 0; i < 300; ++i) {
        // Space goes down on frames 0, 20, up to 280, which is 15 presses; the other 285 frames
        // hold Right.
        const auto failure =
            frame(i % 20 == 0 ? keys({kit::Event::key_down(kit::Key::Space)}) : right);
        ASSERT_EQ(failure, std::nullopt) << "frame " << i;
    }
    // Without a shot fired, the rules about bullets would have passed on nothing.
    EXPECT_GT(game.total_shots, 0);
    EXPECT_EQ(checker->games_started(), 1);
}

// The checker returns only the first broken rule, so each tampering must keep the other books
// straight: sprites go into both of their groups, and shots, hits and points are counted where
// they are not the point of the case. Otherwise another rule could answer first and the expected
// text would not be found.
TEST(Checker, NamesEveryBrokenRule) {
    struct Case {
        const char* what;
        std::function<FrameInput(Session&)> tamper;  // returns the next frame's input
        const char* expected;
    };
    const Case cases[] = {
        {"shake above 20",
         [](Session& t) {
             // The step takes 1 off the shake before the check sees it, so 30 is reported as 29. A
             // value of 21 would already be back at 20.
             t.game.shake_amount = 30;
             return FrameInput{};
         },
         "shake_amount is 29"},
        {"a bullet in both bullet groups",
         [](Session& t) {
             // The bullet is already among the player's, so this second group is what breaks the
             // rule.
             t.game.alien_bullets.add(t.fire_by_hand(GREEN));
             return FrameInput{};
         },
         "in 2 groups"},
        {"a sprite only in all_sprites",
         [](Session& t) {
             t.game.all_sprites.add(std::make_shared<ShieldPart>(0, 0));
             return FrameInput{};
         },
         "in 0 groups"},
        {"a group member missing from all_sprites",
         [](Session& t) {
             t.game.powerups.add(
                 std::make_shared<PowerUp>(400, 300, PowerUpKind::Multi, *t.game.font_main));
             return FrameInput{};
         },
         "missing from all_sprites"},
        {"an alien added mid-level",
         [](Session& t) {
             // Joining both groups satisfies the membership rule and leaves the late arrival as
             // the only fault.
             auto a = std::make_shared<Alien>(10, 10, 2);
             t.game.aliens.add(a);
             t.game.all_sprites.add(a);
             return FrameInput{};
         },
         "alien was added in the middle of a level"},
        {"a block added mid-level",
         [](Session& t) {
             auto b = std::make_shared<ShieldPart>(0, 300);
             t.game.shields.add(b);
             t.game.all_sprites.add(b);
             return FrameInput{};
         },
         "bunker block was added in the middle"},
        {"a killed sprite kept alive",
         [](Session& t) {
             // The extra shared pointer outlives the kill. The checker holds weak references, so
             // it can tell a sprite that has left its groups from one that has really been freed.
             t.kept = t.game.aliens.view().front();
             t.kept->kill();
             return FrameInput{};
         },
         "alien left the game but is still alive"},
        {"the cannon off its grid",
         [](Session& t) {
             // 380 is 5 past 375, which is not a whole step of 6.
             t.game.player->rect.x = 380;
             return FrameInput{};
         },
         "not 375 + 6k"},
        {"the cannon past its range",
         [](Session& t) {
             // 759 is 375 + 6 * 64 and so on the grid; it is the limit on k that rejects it.
             t.game.player->rect.x = 759;
             return FrameInput{};
         },
         "not 375 + 6k"},
        {"the cannon lifted",
         [](Session& t) {
             t.game.player->rect.y = 530;
             return FrameInput{};
         },
         "the cannon stands at"},
        {"the cannon moving on its own",
         [](Session& t) {
             // One whole grid step keeps the position valid, so only the missing arrow key can
             // give it away.
             t.game.player->rect.x += 6;
             return FrameInput{};
         },
         "moved 6 px with no arrow"},
        {"a fourth single shot",
         [](Session& t) {
             for (int i = 0; i < 4; ++i)
                 t.fire_by_hand(GREEN);
             // The tally rises with the bullets, which leaves the limit on single shots as the
             // broken rule. The 0 in the expected text is the number in flight before the
             // tampering.
             t.game.total_shots += 4;
             return keys(
                 {kit::Event::key_down(kit::Key::Space), kit::Event::key_down(kit::Key::Space)});
         },
         "single shots fired with 0 in flight"},
        {"a spread without multi-shot time",
         [](Session& t) {
             // A single yellow bullet is enough to be taken for a spread.
             t.fire_by_hand(YELLOW);
             t.game.total_shots += 1;
             return keys({kit::Event::key_down(kit::Key::Space)});
         },
         "spread fired without multi-shot time"},
        {"a bullet with no press",
         [](Session& t) {
             t.fire_by_hand(GREEN);
             return FrameInput{};
         },
         "1 player bullets from 0 presses"},
        {"a shot fired but not counted",
         [](Session& t) {
             // The press accounts for the bullet, but total_shots is deliberately left behind.
             t.fire_by_hand(GREEN);
             return keys({kit::Event::key_down(kit::Key::Space)});
         },
         "counted"},
        {"points from nowhere",
         [](Session& t) {
             t.game.score += 10;
             return FrameInput{};
         },
         "score rose by 10 for 0 alien points"},
        {"a life lost without a shake",
         [](Session& t) {
             t.game.lives = 2;
             return FrameInput{};
         },
         "a life was lost but the shake is 0"},
        {"a game over with lives and no invader",
         [](Session& t) {
             // Lives are left, so this can only pass as an invasion, and that needs an alien down
             // at the cannon.
             t.game.state = STATE_GAMEOVER;
             return FrameInput{};
         },
         "no alien at the cannon"},
        {"a level rebuilt for no reason",
         [](Session& t) {
             // The checker recognises a level by its cannon object, so a rebuilt level shows even
             // though the wave and score stay the same.
             t.game.reset_level();
             return FrameInput{};
         },
         "no wave cleared and no new game"},
        {"the wave changing within a level",
         [](Session& t) {
             t.game.wave = 2;
             return FrameInput{};
         },
         "the wave went from 1 to 2"},
        {"a second mystery ship",
         [](Session& t) {
             for (int i = 0; i < 2; ++i) {
                 auto ship = std::make_shared<MysteryShip>(t.game.rng());
                 // The qualified name calls the plain group's add, so that no add of ufo_group's
                 // own type can interfere with placing two ships.
                 t.game.ufo_group.SpriteGroup<MysteryShip>::add(ship);
                 t.game.all_sprites.add(ship);
             }
             return FrameInput{};
         },
         "2 mystery ships at once"},
        {"a march step of 6 pixels",
         [](Session& t) {
             t.shift_aliens({6, 0});
             return FrameInput{};
         },
         "moved 6, 0 away from the margins, not 12, 0"},
        {"an alien marching alone",
         [](Session& t) {
             // 12 is a proper march step, so the fault shows only by comparing this alien with the
             // ones that stayed at 0.
             t.game.aliens.view()[20]->rect.x += 12;
             return FrameInput{};
         },
         "two aliens moved differently in one frame: 0, 0 and 12, 0"},
        {"a drop away from the margins",
         [](Session& t) {
             t.shift_aliens({0, 22});
             return FrameInput{};
         },
         "moved 0, 22 away from the margins"},
        {"a sideways step at the margin",
         [](Session& t) {
             t.shift_aliens({98, 0});  // the right column's right edge at 780
             // A new checker takes the shifted formation as its starting point; the old one would
             // report the jump of 98 itself. The right column starts at 90 + 10 * 55 = 640 and is
             // 42 wide, so its edge goes from 682 to 780.
             t.checker.emplace(t.game);
             t.shift_aliens({12, 0});
             return FrameInput{};
         },
         "moved 12, 0 at the right margin instead of dropping 22"},
        {"a drop that does not turn the march",
         [](Session& t) {
             t.shift_aliens({98, 0});
             t.checker.emplace(t.game);
             t.shift_aliens({0, 22});
             // A drop is the right answer to the margin, so this frame must pass. It also turns
             // the step the checker expects next from 12 to -12, which the following shift
             // contradicts.
             EXPECT_EQ(t.frame(), std::nullopt);
             t.shift_aliens({12, 0});
             return FrameInput{};
         },
         "moved 12, 0 away from the margins, not -12, 0"},
        {"the aliens moving off the playing screens",
         [](Session& t) {
             t.game.state = STATE_GAMEOVER;
             // Starting the checker on the results screen keeps the change of state from being
             // judged in place of the march.
             t.checker.emplace(t.game);
             t.shift_aliens({-12, 0});
             return FrameInput{};
         },
         "the formation moved -12, 0 in a frame without play"},
        {"an alien shot falling at another wave's speed",
         [](Session& t) {
             // The speed can only be altered once an alien has really fired. The next step then
             // moves the shot by 6 where wave 1 allows 4.
             t.await_alien_shot();
             for (const auto& b : t.game.alien_bullets.view())
                 b->speed_y = 6.0;
             return FrameInput{};
         },
         "an alien bullet moved 0, 6 at wave 1, not 0, 4"},
        {"an alien shot from nowhere",
         [](Session& t) {
             // With a speed of 0 the shot stays where it was built: 400 - 6 = 394 across and 420 -
             // 24 = 396 down.
             auto b = std::make_shared<Bullet>(400, 420, 0.0, RED);
             t.game.alien_bullets.add(b);
             t.game.all_sprites.add(b);
             return FrameInput{};
         },
         "an alien bullet appeared at 394, 396 (12 by 24) under no alien"},
        {"a capsule from the second row",
         [](Session& t) {
             // One bullet takes a top-row alien and the one under it, and the
             // capsule falls from the lower one (3 px above it, since it moves
             // in the frame's update).
             const kit::Rect below = t.game.aliens.view()[11]->rect;
             auto capsule = std::make_shared<PowerUp>(below.centerx(), below.bottom() - 3,
                                                      PowerUpKind::Shield, *t.game.font_main);
             // The higher index goes first: killing alien 0 would move the others up one place,
             // and index 11 would then name the next alien along.
             t.game.aliens.view()[11]->kill();
             t.game.aliens.view()[0]->kill();
             // 30 for the top-row alien and 20 for the one below, with one hit because a single
             // bullet took both. The books balance, so only the capsule's origin is wrong.
             t.game.score += 50;
             t.game.total_hits += 1;
             t.game.powerups.add(capsule);
             t.game.all_sprites.add(capsule);
             return FrameInput{};
         },
         "a capsule appeared at 96, 134, centred under no top-row alien or mystery ship"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new session for each case keeps one tampering from reaching the next, and the checker
        // is not to be used again after a failure.
        Session s;
        s.start();
        const FrameInput next = c.tamper(s);
        const auto failure = s.frame(next);
        // A case that goes unnoticed ends the whole test here, since there is no sentence to
        // search; a wrong sentence below only marks the case as failed and the loop goes on.
        ASSERT_TRUE(failure.has_value());
        EXPECT_NE(failure->find(c.expected), std::string::npos) << *failure;
    }
}

TEST_F(CheckerTest, ACapsuleFallsFromATopRowAlien) {
    start();
    const kit::Rect top = game.aliens.view()[4]->rect;
    // The lawful counterpart of the second-row case above: same construction, but under an alien
    // of the top row.
    auto capsule = std::make_shared<PowerUp>(top.centerx(), top.bottom() - 3, PowerUpKind::Multi,
                                             *game.font_main);
    game.aliens.view()[4]->kill();
    game.score += 30;
    game.total_hits += 1;
    game.powerups.add(capsule);
    game.all_sprites.add(capsule);
    EXPECT_EQ(frame(), std::nullopt);
    // The capsule was placed at 104 - 3 = 101 and the frame's update moved it down 3, to the
    // alien's bottom edge at 72 + 32 = 104. Across, the centre is 331.
    EXPECT_EQ(capsule->rect.center(), (kit::Point{90 + 4 * 55 + 21, 72 + 32}));
}

TEST_F(CheckerTest, ANewWaveStartsAtItsHeight) {
    start();
    while (!game.aliens.empty())
        game.aliens.view().back()->kill();
    // The score and the hit account for the whole formation, so the cleared wave itself raises no
    // complaint.
    game.score += 990;
    game.total_hits += 1;
    game.step();  // builds wave 2, whose top row stands at 84
    ASSERT_EQ(game.wave, 2);
    shift_aliens({0, -12});  // where wave 1 stands
    // Called directly, because the step has already been made by hand: to the checker, the
    // clearing, the new wave and the shift are all one frame. A further step would let the new
    // formation move before its layout was judged.
    const auto failure = checker->check(game, {});
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("alien 0 of a new wave 2 stands at 90, 72 as type 0 worth 30, not at "
                            "90, 84"),
              std::string::npos)
        << *failure;
}

TEST_F(CheckerTest, ScoreAndBestNeverFall) {
    // A best above the score keeps the two rules apart, since neither 300 nor 290 can raise it.
    game.high_score = 500;
    start();
    game.score = 300;  // taken as it is by a checker built now
    checker.emplace(game);
    game.score = 290;
    auto failure = frame();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("score fell from 300 to 290"), std::string::npos) << *failure;

    // The last checker has already reported a failure, so the second half needs a new one. It
    // starts from a score of 290 and a best of 500.
    checker.emplace(game);
    // 400 is still above the score of 290, so the fall cannot be mistaken for a best being set
    // again.
    game.high_score = 400;
    failure = frame();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("high_score fell from 500 to 400"), std::string::npos) << *failure;
}

TEST_F(CheckerTest, TheLevelStandsStillOffThePlayingScreens) {
    checker.emplace(game);  // on the title screen
    // An untouched frame on the title screen must pass, which pins the later failure on the
    // missing alien.
    ASSERT_EQ(frame(), std::nullopt);
    game.aliens.view().back()->kill();
    const auto failure = frame();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("in a frame without play"), std::string::npos) << *failure;
}

TEST_F(CheckerTest, ShotsThatNeverLeaveAreCaught) {
    start();
    // A shot stuck in place sits under the formation and is never spent.
    auto stuck = fire_by_hand(GREEN);
    stuck->rect.y = 350;
    stuck->speed_y = 0;
    // The shot is properly pressed for and counted, so its first frame passes and only its age can
    // fail later.
    game.total_shots += 1;
    std::optional<std::string> failure = frame(keys({kit::Event::key_down(kit::Key::Space)}));
    // The age limit is passed at 51 updates, so 60 frames are enough while still ending the test
    // if the rule never fires. The loop stops at the first failure because the checker must not be
    // used after it.
    for (int i = 0; i < 60 && !failure; ++i) {
        failure = frame();
    }
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("player bullet has lived 51 updates"), std::string::npos) << *failure;
}

TEST(Soak, SameSeedSamePlay) {
    // A failure is only worth its seed if the seed replays it.
    const soak::SoakOptions options{.seed = 9, .frames = 600};
    // Each call builds its own game, checker and player, so the second run can inherit nothing
    // from the first.
    const soak::SoakResult a = soak::run_soak(options);
    const soak::SoakResult b = soak::run_soak(options);
    ASSERT_EQ(a.failure, std::nullopt) << *a.failure;
    EXPECT_EQ(a.fingerprint, b.fingerprint);
    EXPECT_EQ(a.games_started, b.games_started);
    // A run that never left the title screen would compare equal without proving much.
    EXPECT_GE(a.games_started, 1);
    // Another seed must end differently, or a fingerprint that ignored the play would satisfy the
    // equality above.
    const soak::SoakResult c = soak::run_soak({.seed = 10, .frames = 600});
    EXPECT_NE(a.fingerprint, c.fingerprint);
}

TEST(Soak, AStopRequestEndsTheRunAfterTheCurrentFrame) {
    int asked = 0;
    // The count equals 250 on one call only, the one made after frame 250. The request comes after
    // the step and before the player draws its next input, so no part of frame 251 is played.
    const soak::SoakResult stopped = soak::run_soak(
        {.seed = 9, .frames = 600, .stop_requested = [&asked] { return ++asked == 250; }});
    const soak::SoakResult whole = soak::run_soak({.seed = 9, .frames = 250});
    EXPECT_TRUE(stopped.interrupted);
    // This run ends by reaching its frame limit, which does not count as an interruption.
    EXPECT_FALSE(whole.interrupted);
    EXPECT_EQ(asked, 250);  // once after each frame
    EXPECT_EQ(stopped.frames, 250);
    EXPECT_EQ(stopped.failure, std::nullopt);
    // Stopped there, the game stands as after a run of exactly that many frames.
    EXPECT_EQ(stopped.fingerprint, whole.fingerprint);
}

}  // namespace
