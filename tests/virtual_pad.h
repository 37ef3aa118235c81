#pragma once

// SDL's virtual joystick as a game controller, for the tests of the game's
// input: it stands for a pad plugged in, through SDL's own event path.
#include <SDL.h>
#include <gtest/gtest.h>

#include <type_traits>

using Button = SDL_GameControllerButton;

// A pad as SDL sees a real one. Its buttons and axes are pressed and moved by
// what SDL takes them for, through the mapping SDL gave the pad: on the
// desktop SDL's own order, which it builds for a virtual pad; in the browser
// its standard layout, which SDL there gives every pad.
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
        mapped_ = SDL_IsGameController(index);
        if (mapped_) {
            controller_ = SDL_GameControllerOpen(index);
            EXPECT_NE(controller_, nullptr) << SDL_GetError();
        }
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Whether SDL took it for a game controller.
    bool mapped() const { return mapped_; }

    void button(Button b, bool down) {
        const SDL_GameControllerButtonBind bind = binding(SDL_GameControllerGetBindForButton, b);
        ASSERT_EQ(bind.bindType, SDL_CONTROLLER_BINDTYPE_BUTTON) << "button " << b;
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, bind.value.button, down ? 1 : 0), 0)
            << SDL_GetError();
    }
    // An axis the mapping reads from a button (a trigger in the browser's
    // layout) is that button, pressed for any lean.
    void axis(SDL_GameControllerAxis a, Sint16 value) {
        const SDL_GameControllerButtonBind bind = binding(SDL_GameControllerGetBindForAxis, a);
        if (bind.bindType == SDL_CONTROLLER_BINDTYPE_BUTTON) {
            ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, bind.value.button, value > 0), 0)
                << SDL_GetError();
            return;
        }
        ASSERT_EQ(bind.bindType, SDL_CONTROLLER_BINDTYPE_AXIS) << "axis " << a;
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, bind.value.axis, value), 0)
            << SDL_GetError();
    }
    void unplug() {
        if (!joystick_) {
            return;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        if (controller_) {
            SDL_GameControllerClose(controller_);
            controller_ = nullptr;
        }
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                EXPECT_EQ(SDL_JoystickDetachVirtual(i), 0) << SDL_GetError();
            }
        }
    }

  private:
    // A joystick SDL maps no controller onto is worked by its own numbers.
    template <class Lookup, class Control>
    SDL_GameControllerButtonBind binding(Lookup lookup, Control c) const {
        if (controller_) {
            return lookup(controller_, c);
        }
        SDL_GameControllerButtonBind raw{};
        raw.bindType = std::is_same_v<Control, Button> ? SDL_CONTROLLER_BINDTYPE_BUTTON
                                                       : SDL_CONTROLLER_BINDTYPE_AXIS;
        raw.value.button = static_cast<int>(c);
        return raw;
    }

    SDL_Joystick* joystick_ = nullptr;
    SDL_GameController* controller_ = nullptr;
    bool mapped_ = false;
};

// A stick's travel as SDL reports it: a fraction of the axis's full reach.
inline Sint16 lean(double fraction) {
    return static_cast<Sint16>(fraction * SDL_JOYSTICK_AXIS_MAX);
}

// SDL hands a controller's events only to a program whose window has the
// keyboard's focus, which no window of the dummy video driver ever gets; the
// game leaves that as it is, so a pad acts on it only while it is in front.
// The tests play in front.
struct InFront {
    InFront() { SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1"); }
    ~InFront() { SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS); }
    InFront(const InFront&) = delete;
    InFront& operator=(const InFront&) = delete;
};

// A key of the keyboard's, pushed into SDL's queue as the window system
// delivers it. SDL's own held state follows only a real keyboard.
inline void push_key(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}
