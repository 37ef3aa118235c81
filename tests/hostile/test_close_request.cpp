// The close button, or the system asking the program to end (SDL turns SIGTERM
// and SIGINT into the same quit request), ends run() on every screen: the
// frame in progress still runs to its end, then the platform is shut down.
// Also run()'s request for real-time priority, whose answer changes nothing.

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "app/game.h"
#include "objects/constants.h"

using namespace quarnex;

namespace {

// Every star moved exactly once since the copy was taken.
bool stars_moved_once(const std::vector<Star>& before, const std::vector<Star>& after) {
    for (std::size_t i = 0; i < before.size(); ++i) {
        const double expected = before[i].y + before[i].speed;
        const double y = expected > SCREEN_HEIGHT ? 0.0 : expected;
        if (after[i].y != y) {
            return false;
        }
    }
    return true;
}

TEST(CloseRequest, EndsRunAfterTheCurrentFrameOnEveryScreen) {
    for (GameState state : {STATE_START, STATE_PLAYING, STATE_GAMEOVER}) {
        for (int signal : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(testing::Message() << "state " << int(state) << ", signal " << signal);
            Game game({.seed = 21});
            if (state == STATE_PLAYING) {
                const std::vector<kit::Event> space{kit::Event::key_down(kit::Key::Space)};
                game.step(space);
            } else {
                game.state = state;
            }
            const int move_timer = game.move_timer;
            const std::vector<Star> stars = game.starfield.stars;

            std::raise(signal);
            game.run();  // would never return if the request were lost

            EXPECT_FALSE(game.running());
            EXPECT_EQ(game.state, state);
            EXPECT_TRUE(stars_moved_once(stars, game.starfield.stars));
            // Only play advances the formation's timer, by one per frame.
            EXPECT_EQ(game.move_timer, move_timer + (state == STATE_PLAYING ? 1 : 0));
        }
    }
}

// run() hands the priority to the frame loop, which asks once for real time,
// on its own thread, after the game is built and before the first frame, and
// gives it back once after the last frame, before the shutdown; granted or
// refused, the frames run the same. Granted, on an idle machine the thread
// leaves real time after its first frame.
TEST(FramePriority, AskedOnceWhenTheLoopStartsAndTheAnswerChangesNothing) {
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "granted" : "refused");
        int asked = 0;
        bool built = false;
        std::vector<Star> stars_when_asked;
        int released = 0;
        bool released_after_the_frames = false;
        std::vector<bool> switches;
        Game* game_asking = nullptr;
        Game game({.seed = 21});
        game_asking = &game;
        EXPECT_EQ(asked, 0) << "building the game must not ask";
        const std::vector<Star> stars = game.starfield.stars;

        std::raise(SIGTERM);  // the first frame handles it and ends the loop
        game.run({.raise =
                      [&] {
                          ++asked;
                          built = game_asking && game_asking->font_main && game_asking->sounds;
                          stars_when_asked = game_asking->starfield.stars;
                          return granted;
                      },
                  .switch_to =
                      [&](bool realtime) {
                          switches.push_back(realtime);
                          return true;
                      },
                  .all_taken = [] { return false; },
                  .lower =
                      [&] {
                          ++released;
                          // The loop has ended and nothing is shut down yet.
                          released_after_the_frames = !game_asking->running() &&
                                                      game_asking->font_main && game_asking->sounds;
                      }});

        ASSERT_EQ(asked, 1);
        EXPECT_TRUE(built);
        EXPECT_EQ(released, 1);
        EXPECT_TRUE(released_after_the_frames);
        // Asked before the first frame moved the stars; that frame then ran.
        EXPECT_FALSE(stars_moved_once(stars, stars_when_asked));
        EXPECT_TRUE(stars_moved_once(stars, game.starfield.stars));
        EXPECT_FALSE(game.running());
        EXPECT_EQ(game.state, STATE_START);
        const std::vector<bool> expected = granted ? std::vector<bool>{false} : std::vector<bool>{};
        EXPECT_EQ(switches, expected);
    }
}

}  // namespace
