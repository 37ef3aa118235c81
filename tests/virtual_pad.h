#pragma once

// SDL's virtual joystick as a game controller, for the tests of the game's
// input: it stands for a pad plugged in, through SDL's own event path.
#include <SDL.h>
#include <gtest/gtest.h>

using Button = SDL_GameControllerButton;

// A pad as SDL sees a real one: a game controller whose buttons and axes
// are SDL's own, in their order, so SDL maps it without a mapping string.
class VirtualPad {
  public:
    explicit VirtualPad(SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = type;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Quarnex test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index);
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
        EXPECT_EQ(SDL_IsGameController(index), type == SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void button(Button b, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0), 0) << SDL_GetError();
    }
    void axis(SDL_GameControllerAxis a, Sint16 value) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, a, value), 0) << SDL_GetError();
    }
    void unplug() {
        if (!joystick_) {
            return;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                EXPECT_EQ(SDL_JoystickDetachVirtual(i), 0) << SDL_GetError();
            }
        }
    }

  private:
    SDL_Joystick* joystick_ = nullptr;
};

// A stick's travel as SDL reports it: a fraction of the axis's full reach.
inline Sint16 lean(double fraction) {
    return static_cast<Sint16>(fraction * SDL_JOYSTICK_AXIS_MAX);
}
