// What the game's input makes of a controller, read as the game's key events
// and held keys: the one-keyboard rule, the stick's lines, devices SDL cannot
// map, a pad going away.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/platform.h"
#include "tests/virtual_pad.h"

using kit::Event;
using kit::Key;

namespace {

// "+Left" a key going down, "-Left" going up, in order; repeats and every
// other event left out.
std::string keys_of(const std::vector<Event>& events) {
    std::string out;
    for (const Event& e : events) {
        if ((e.type != Event::Type::KeyDown && e.type != Event::Type::KeyUp) || e.repeat) {
            continue;
        }
        static const char* const names[] = {"?", "Left", "Right", "Space", "Q", "R"};
        if (!out.empty()) {
            out += ' ';
        }
        out += e.type == Event::Type::KeyDown ? '+' : '-';
        out += names[static_cast<int>(e.key)];
    }
    return out;
}

class ControllerKeys : public ::testing::Test {
  protected:
    InFront in_front;
    kit::Platform platform{"Quarnex", "org.quarnex.Quarnex", 64, 48};

    std::string poll() { return keys_of(platform.poll_events()); }
    void keyboard(SDL_Keycode sym, bool down) { push_key(sym, down); }
};

TEST_F(ControllerKeys, EachControlGoesDownAndUpAsItsGameKey) {
    VirtualPad pad;
    EXPECT_EQ(poll(), "");
    struct Case {
        SDL_GameControllerButton button;
        const char* press;
        const char* release;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "+Left", "-Left"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "+Right", "-Right"},
        {SDL_CONTROLLER_BUTTON_A, "+Space", "-Space"},
        {SDL_CONTROLLER_BUTTON_START, "+Space", "-Space"},
        {SDL_CONTROLLER_BUTTON_B, "+R", "-R"},
        {SDL_CONTROLLER_BUTTON_BACK, "+Q", "-Q"},
        {SDL_CONTROLLER_BUTTON_X, "", ""},
        {SDL_CONTROLLER_BUTTON_Y, "", ""},
        {SDL_CONTROLLER_BUTTON_GUIDE, "", ""},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "", ""},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "", ""},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "", ""},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "", ""},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        pad.button(c.button, true);
        EXPECT_EQ(poll(), c.press);
        const kit::KeyState held = platform.held_keys();
        for (const Key k : {Key::Left, Key::Right, Key::Space, Key::Q, Key::R}) {
            const std::string name = keys_of({Event::key_down(k)});
            EXPECT_EQ(held.held(k), name == c.press) << name;
        }
        pad.button(c.button, false);
        EXPECT_EQ(poll(), c.release);
        EXPECT_FALSE(platform.held_keys().held(Key::Left) || platform.held_keys().held(Key::Space));
    }
}

TEST_F(ControllerKeys, AKeyGoesDownWithItsFirstSourceAndUpWithItsLast) {
    VirtualPad pad;
    poll();
    // The D-pad and the stick on one pad.
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(poll(), "+Left");
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, lean(-1.0));
    EXPECT_EQ(poll(), "");
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_EQ(poll(), "");
    EXPECT_TRUE(platform.held_keys().held(Key::Left));
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_EQ(poll(), "-Left");
    // A and Start, then the keyboard's Space beside them.
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(poll(), "+Space");
    keyboard(SDLK_SPACE, true);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    pad.button(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_EQ(poll(), "");
    keyboard(SDLK_SPACE, false);
    EXPECT_EQ(poll(), "-Space");
    // The keyboard first, the pad after: the keyboard's own up is the last.
    keyboard(SDLK_r, true);
    pad.button(SDL_CONTROLLER_BUTTON_B, true);
    pad.button(SDL_CONTROLLER_BUTTON_B, false);
    keyboard(SDLK_r, false);
    EXPECT_EQ(poll(), "+R -R");
}

TEST_F(ControllerKeys, TheStickSwingingAcrossLetsOneSideGoAsTheOtherGoesDown) {
    VirtualPad pad;
    poll();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, lean(0.8));
    EXPECT_EQ(poll(), "+Right");
    // Leaning on further holds the one key, and one swing lets it go.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, lean(1.0));
    EXPECT_EQ(poll(), "");
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, lean(-0.8));
    EXPECT_EQ(poll(), "-Right +Left");
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, lean(0.1));
    EXPECT_EQ(poll(), "-Left");
}

// SDL's axis reaches 32767 each way (and -32768): half of that is 16383.5,
// so 16384 is past it; 40 % is 13106.8, so 13106 is under it.
TEST_F(ControllerKeys, TheStickPressesAtHalfItsTravelAndLetsGoUnder40Percent) {
    VirtualPad pad;
    poll();
    struct Step {
        Sint16 value;
        const char* keys;
    };
    const Step steps[] = {
        {8191, ""},   {-8191, ""},       {16383, ""},       {16384, "+Right"},
        {13107, ""},  {13106, "-Right"}, {-16383, ""},      {-16384, "+Left"},
        {-13107, ""}, {-13106, "-Left"}, {-32768, "+Left"}, {0, "-Left"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, s.value);
        EXPECT_EQ(poll(), s.keys);
    }
}

TEST_F(ControllerKeys, TwoPadsHoldingOneKeyAreOneKeyboard) {
    VirtualPad first, second;
    poll();
    first.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    second.axis(SDL_CONTROLLER_AXIS_LEFTX, lean(1.0));
    EXPECT_EQ(poll(), "+Right");
    first.unplug();
    EXPECT_EQ(poll(), "");
    EXPECT_TRUE(platform.held_keys().held(Key::Right));
    second.unplug();
    EXPECT_EQ(poll(), "-Right");
    EXPECT_FALSE(platform.held_keys().held(Key::Right));
}

TEST_F(ControllerKeys, APadUnpluggedLetsGoOfWhatOnlyItHeld) {
    VirtualPad pad;
    poll();
    keyboard(SDLK_LEFT, true);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, lean(-1.0));
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(poll(), "+Left +Space");
    pad.unplug();
    EXPECT_EQ(poll(), "-Space");
    EXPECT_FALSE(platform.held_keys().held(Key::Space));
    keyboard(SDLK_LEFT, false);
    EXPECT_EQ(poll(), "-Left");
}

// In the browser SDL takes every pad for a controller in the standard
// layout, so there is none it cannot map.
TEST_F(ControllerKeys, AJoystickSDLCannotMapAsAControllerIsIgnored) {
    VirtualPad stick(SDL_JOYSTICK_TYPE_ARCADE_STICK);
    if (stick.mapped()) {
        GTEST_SKIP() << "this SDL maps every joystick as a game controller";
    }
    poll();
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        stick.button(static_cast<SDL_GameControllerButton>(b), true);
    }
    stick.axis(SDL_CONTROLLER_AXIS_LEFTX, lean(-1.0));
    EXPECT_EQ(poll(), "");
    EXPECT_FALSE(platform.held_keys().held(Key::Left));
}

}  // namespace

// The one-keyboard rule on its own, with no SDL behind it: what a pad going
// away lets go of whatever SDL reports of its buttons first.
TEST(KeyHolders, APadGoingLetsGoOfWhatOnlyItHeld) {
    kit::KeyHolders holders;
    const kit::KeySource keyboard{}, stick{3, 100}, a{3, 0}, other{4, 0};
    EXPECT_TRUE(holders.press(Key::Left, keyboard));
    EXPECT_FALSE(holders.press(Key::Left, stick));
    EXPECT_TRUE(holders.press(Key::Space, a));
    EXPECT_TRUE(holders.press(Key::R, other));
    EXPECT_EQ(holders.release_device(3), std::vector<Key>{Key::Space});
    EXPECT_TRUE(holders.held_by_controllers().held(Key::R));
    EXPECT_FALSE(holders.held_by_controllers().held(Key::Space));
    EXPECT_FALSE(holders.held_by_controllers().held(Key::Left));
    EXPECT_TRUE(holders.release(Key::Left, keyboard));
    EXPECT_EQ(holders.release_device(4), std::vector<Key>{Key::R});
    EXPECT_EQ(holders.release_device(4), std::vector<Key>{});
}

TEST(KeyHolders, OneSourcePressingTwiceHoldsOnceAndOneReleaseLetsGo) {
    kit::KeyHolders holders;
    const kit::KeySource stick{1, 100};
    EXPECT_TRUE(holders.press(Key::Right, stick));
    EXPECT_FALSE(holders.press(Key::Right, stick));
    EXPECT_TRUE(holders.release(Key::Right, stick));
    EXPECT_FALSE(holders.release(Key::Right, stick));
    EXPECT_FALSE(holders.held_by_controllers().held(Key::Right));
}
