// Game controllers through SDL's own event path: SDL's virtual joystick, made
// a game controller, stands for a pad plugged in, and the game takes its
// events in Game::frame() as the running game does.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/game.h"
#include "tests/virtual_pad.h"

namespace {

constexpr int CANNON_SPEED = 6;  // pixels a frame while a direction is held

class Controllers : public ::testing::Test {
  protected:
    InFront in_front;
    quarnex::Game game{{.seed = 1234}};
    std::unique_ptr<VirtualPad> pad = std::make_unique<VirtualPad>();

    void SetUp() override { frame(); }  // the pad arrives and opens

    // One frame from SDL's queue, as the running game takes it.
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            game.frame();
        }
    }
    void tap(Button b) {
        pad->button(b, true);
        frame();
        pad->button(b, false);
        frame();
    }
    void keyboard(SDL_Keycode sym, bool down) { push_key(sym, down); }
    void start_playing() {
        tap(SDL_CONTROLLER_BUTTON_A);
        ASSERT_EQ(game.state, quarnex::STATE_PLAYING);
    }
    void start_playing_by_keyboard() {
        keyboard(SDLK_SPACE, true);
        frame();
        keyboard(SDLK_SPACE, false);
        frame();
        ASSERT_EQ(game.state, quarnex::STATE_PLAYING);
    }
    int cannon_x() const { return game.player->rect.x; }
};

TEST_F(Controllers, TheBottomButtonOrStartBeginsAGameOnTheTitleAndNoOtherButtonDoes) {
    struct Case {
        const char* name;
        Button button;
        bool starts;
    };
    const Case cases[] = {
        {"A", SDL_CONTROLLER_BUTTON_A, true},
        {"Start", SDL_CONTROLLER_BUTTON_START, true},
        {"B", SDL_CONTROLLER_BUTTON_B, false},
        {"X", SDL_CONTROLLER_BUTTON_X, false},
        {"Y", SDL_CONTROLLER_BUTTON_Y, false},
        {"Guide", SDL_CONTROLLER_BUTTON_GUIDE, false},
        {"left shoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false},
        {"right shoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false},
        {"left stick's click", SDL_CONTROLLER_BUTTON_LEFTSTICK, false},
        {"right stick's click", SDL_CONTROLLER_BUTTON_RIGHTSTICK, false},
        {"D-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, false},
        {"D-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.state = quarnex::STATE_START;
        tap(c.button);
        EXPECT_EQ(game.state, c.starts ? quarnex::STATE_PLAYING : quarnex::STATE_START);
        EXPECT_TRUE(game.running());
    }
}

TEST_F(Controllers, BackQuitsFromTheTitleAndTheResultsButNotWhilePlaying) {
    start_playing();
    tap(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_TRUE(game.running());
    EXPECT_EQ(game.state, quarnex::STATE_PLAYING);

    game.state = quarnex::STATE_GAMEOVER;
    tap(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_FALSE(game.running());
}

TEST_F(Controllers, BackQuitsFromTheTitle) {
    tap(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_FALSE(game.running());
}

TEST_F(Controllers, BOnTheResultsGoesBackToTheTitleAndDoesNothingElsewhere) {
    start_playing();
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(game.state, quarnex::STATE_PLAYING);
    game.state = quarnex::STATE_GAMEOVER;
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(game.state, quarnex::STATE_START);
    EXPECT_TRUE(game.running());
}

TEST_F(Controllers, AHeldFiresOnceAndEachNewPressFiresAgain) {
    start_playing();
    pad->button(SDL_CONTROLLER_BUTTON_A, true);
    frame(5);
    EXPECT_EQ(game.total_shots, 1);
    pad->button(SDL_CONTROLLER_BUTTON_A, false);
    frame();
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game.total_shots, 2);
}

TEST_F(Controllers, TheKeyboardAndThePadAreOneKeyboard) {
    start_playing();
    // Space held on the keyboard, then A: the key is down already.
    keyboard(SDLK_SPACE, true);
    frame();
    EXPECT_EQ(game.total_shots, 1);
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game.total_shots, 1);
    // A held, then Space pressed and let go: still the one press.
    pad->button(SDL_CONTROLLER_BUTTON_A, true);
    frame();
    keyboard(SDLK_SPACE, false);
    frame();
    keyboard(SDLK_SPACE, true);
    frame();
    EXPECT_EQ(game.total_shots, 1);
    // Both let go, then Start: a new press.
    keyboard(SDLK_SPACE, false);
    pad->button(SDL_CONTROLLER_BUTTON_A, false);
    frame();
    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(game.total_shots, 2);
}

TEST_F(Controllers, TwoPadsAreOneKeyboard) {
    start_playing();
    VirtualPad second;
    frame();
    pad->button(SDL_CONTROLLER_BUTTON_A, true);
    frame();
    second.button(SDL_CONTROLLER_BUTTON_A, true);
    frame();
    pad->button(SDL_CONTROLLER_BUTTON_A, false);
    frame();
    EXPECT_EQ(game.total_shots, 1);
    // The second pad still holds Left after the first lets go of it.
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    second.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    frame();
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    const int x = cannon_x();
    frame(2);
    EXPECT_EQ(cannon_x(), x - 2 * CANNON_SPEED);
}

TEST_F(Controllers, TheDPadMovesTheCannonItsSixPixelsForEachFrameHeld) {
    start_playing();
    const int start = cannon_x();
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    frame(5);
    EXPECT_EQ(cannon_x(), start + 5 * CANNON_SPEED);
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    frame(3);
    EXPECT_EQ(cannon_x(), start + 5 * CANNON_SPEED);
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    frame(7);
    EXPECT_EQ(cannon_x(), start - 2 * CANNON_SPEED);
}

TEST_F(Controllers, TheLeftStickMovesPastHalfNotUnderAQuarterAndHoldsOnTheLineBetween) {
    start_playing();
    struct Step {
        const char* name;
        SDL_GameControllerAxis axis;
        double lean;
        int moves;  // pixels a frame: negative left
    };
    // In order: each step leans on from where the one before left the stick.
    const Step steps[] = {
        {"at rest", SDL_CONTROLLER_AXIS_LEFTX, 0.0, 0},
        {"drifting a fifth right", SDL_CONTROLLER_AXIS_LEFTX, 0.2, 0},
        {"a fifth left", SDL_CONTROLLER_AXIS_LEFTX, -0.2, 0},
        {"just under a quarter right", SDL_CONTROLLER_AXIS_LEFTX, 0.24, 0},
        {"just under half right, not yet pushed", SDL_CONTROLLER_AXIS_LEFTX, 0.49, 0},
        {"past half right", SDL_CONTROLLER_AXIS_LEFTX, 0.6, CANNON_SPEED},
        {"back to 45 %: still pushed", SDL_CONTROLLER_AXIS_LEFTX, 0.45, CANNON_SPEED},
        {"back to a third: let go", SDL_CONTROLLER_AXIS_LEFTX, 0.33, 0},
        {"past half right again", SDL_CONTROLLER_AXIS_LEFTX, 0.6, CANNON_SPEED},
        {"over to full left in one move", SDL_CONTROLLER_AXIS_LEFTX, -1.0, -CANNON_SPEED},
        {"the right stick full right does nothing", SDL_CONTROLLER_AXIS_RIGHTX, 1.0, -CANNON_SPEED},
        {"left stick back to rest", SDL_CONTROLLER_AXIS_LEFTX, 0.0, 0},
        {"the right stick alone", SDL_CONTROLLER_AXIS_RIGHTX, -1.0, 0},
        {"the left stick pushed down", SDL_CONTROLLER_AXIS_LEFTY, 1.0, 0},
        {"the triggers pulled", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0, 0},
        {"both triggers", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        pad->axis(s.axis, lean(s.lean));
        frame();
        const int x = cannon_x();
        frame(2);
        EXPECT_EQ(cannon_x(), x + 2 * s.moves);
        EXPECT_EQ(game.total_shots, 0);
    }
}

TEST_F(Controllers, APadUnpluggedWhileHoldingRightLetsItGo) {
    start_playing();
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    frame(2);
    const int x = cannon_x();
    pad->unplug();
    frame(4);
    EXPECT_EQ(cannon_x(), x);
    EXPECT_EQ(game.state, quarnex::STATE_PLAYING);
}

TEST_F(Controllers, APadPluggedInMidGameWorksFromItsNextFrame) {
    pad->unplug();
    frame();
    start_playing_by_keyboard();
    frame(10);
    VirtualPad late;
    frame();  // it arrives
    late.button(SDL_CONTROLLER_BUTTON_A, true);
    late.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    const int x = cannon_x();
    frame();
    EXPECT_EQ(game.total_shots, 1);
    EXPECT_EQ(cannon_x(), x - CANNON_SPEED);
}

// A browser shows a pad to the page only once one of its buttons is pressed:
// the button already down as the pad arrives is a press.
TEST_F(Controllers, TheButtonThatBringsAPadInIsAPress) {
    pad->unplug();
    frame();
    VirtualPad arriving;
    arriving.button(SDL_CONTROLLER_BUTTON_A, true);
    SDL_JoystickUpdate();  // the pad's state is known before the game opens it
    frame();
    EXPECT_EQ(game.state, quarnex::STATE_PLAYING);
}

}  // namespace
