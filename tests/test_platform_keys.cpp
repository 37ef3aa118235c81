#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/platform.h"

using kit::Event;
using kit::Key;

namespace {

// Keys as the window system delivers them: the key code that the layout gives
// the key, and the physical position (scan code) it sits at. The game goes by
// the key code alone.
struct Press {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    Key want;
};

const Press kPresses[] = {
    {SDLK_LEFT, SDL_SCANCODE_LEFT, Key::Left},
    {SDLK_RIGHT, SDL_SCANCODE_RIGHT, Key::Right},
    {SDLK_SPACE, SDL_SCANCODE_SPACE, Key::Space},
    {SDLK_q, SDL_SCANCODE_Q, Key::Q},
    {SDLK_r, SDL_SCANCODE_R, Key::R},
    // A French layout: Q where an American keyboard has A, and A where it has Q.
    {SDLK_q, SDL_SCANCODE_A, Key::Q},
    {SDLK_a, SDL_SCANCODE_Q, Key::Unknown},
    // Neighbours of the game's keys, and keys a player might try.
    {SDLK_UP, SDL_SCANCODE_UP, Key::Unknown},
    {SDLK_DOWN, SDL_SCANCODE_DOWN, Key::Unknown},
    {SDLK_KP_4, SDL_SCANCODE_KP_4, Key::Unknown},
    {SDLK_KP_6, SDL_SCANCODE_KP_6, Key::Unknown},
    {SDLK_p, SDL_SCANCODE_P, Key::Unknown},
    {SDLK_w, SDL_SCANCODE_W, Key::Unknown},
    {SDLK_t, SDL_SCANCODE_T, Key::Unknown},
    {SDLK_RETURN, SDL_SCANCODE_RETURN, Key::Unknown},
    {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::Unknown},
    {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, Key::Unknown},
    {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, Key::Unknown},
};

const SDL_Keymod kModifiers[] = {KMOD_NONE,
                                 KMOD_LSHIFT,
                                 KMOD_RSHIFT,
                                 KMOD_LCTRL,
                                 KMOD_RCTRL,
                                 KMOD_LALT,
                                 KMOD_RALT,
                                 KMOD_LGUI,
                                 KMOD_NUM,
                                 KMOD_CAPS,
                                 KMOD_MODE,
                                 KMOD_SCROLL,
                                 static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_LCTRL | KMOD_LALT),
                                 static_cast<SDL_Keymod>(KMOD_NUM | KMOD_CAPS)};

SDL_Event key_event(Uint32 type, const Press& p, Uint16 mod, bool repeat) {
    SDL_Event e{};
    e.key.type = type;
    e.key.timestamp = SDL_GetTicks();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = p.scancode;
    e.key.keysym.sym = p.sym;
    e.key.keysym.mod = mod;
    return e;
}

std::vector<Event> key_events(const std::vector<Event>& events) {
    std::vector<Event> keys;
    for (const Event& e : events) {
        if (e.type == Event::Type::KeyDown || e.type == Event::Type::KeyUp) {
            keys.push_back(e);
        }
    }
    return keys;
}

std::string describe(const Event& e) {
    const char* type = e.type == Event::Type::KeyDown ? "down" : "up";
    return std::string(type) + " key " + std::to_string(static_cast<int>(e.key)) +
           (e.repeat ? " repeat" : "");
}

class PlatformKeys : public ::testing::Test {
  protected:
    kit::Platform platform{"Quarnex", "org.quarnex.Quarnex", 64, 48};

    void SetUp() override { platform.poll_events(); }  // the window's own events
};

}  // namespace

TEST_F(PlatformKeys, EachKeyCodeBecomesItsGameKeyWithItsRepeatWhateverModifiersAreHeld) {
    struct Delivery {
        Uint32 type;
        bool repeat;
    };
    for (const Press& p : kPresses) {
        for (const SDL_Keymod mod : kModifiers) {
            for (const Delivery d : {Delivery{SDL_KEYDOWN, false}, Delivery{SDL_KEYDOWN, true},
                                     Delivery{SDL_KEYUP, false}}) {
                SDL_Event e = key_event(d.type, p, static_cast<Uint16>(mod), d.repeat);
                const Event want = d.type == SDL_KEYDOWN ? Event::key_down(p.want, d.repeat)
                                                         : Event::key_up(p.want);
                SCOPED_TRACE(std::string(SDL_GetKeyName(p.sym)) + " at scan code " +
                             std::to_string(p.scancode) + ", modifiers " + std::to_string(mod) +
                             ": want " + describe(want));
                ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
                const std::vector<Event> got = key_events(platform.poll_events());
                ASSERT_EQ(got.size(), 1u);
                EXPECT_EQ(got[0].type, want.type);
                EXPECT_EQ(got[0].key, want.key);
                EXPECT_EQ(got[0].repeat, want.repeat);
            }
        }
    }
}

TEST_F(PlatformKeys, ABatchComesOutInArrivalOrderWithTheQuitRequest) {
    const Press space = kPresses[2], q = kPresses[3];
    SDL_Event batch[] = {key_event(SDL_KEYDOWN, space, KMOD_NONE, false),
                         key_event(SDL_KEYDOWN, space, KMOD_NONE, true),
                         key_event(SDL_KEYUP, space, KMOD_NONE, false),
                         key_event(SDL_KEYDOWN, q, KMOD_LSHIFT, false), SDL_Event{}};
    batch[4].type = SDL_QUIT;
    for (SDL_Event& e : batch) {
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    std::vector<Event> got;
    for (const Event& e : platform.poll_events()) {
        if (e.type != Event::Type::Other) {
            got.push_back(e);
        }
    }
    const Event want[] = {Event::key_down(Key::Space), Event::key_down(Key::Space, true),
                          Event::key_up(Key::Space), Event::key_down(Key::Q), Event::quit()};
    ASSERT_EQ(got.size(), std::size(want));
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].type, want[i].type);
        EXPECT_EQ(got[i].key, want[i].key);
        EXPECT_EQ(got[i].repeat, want[i].repeat);
    }
}

// SDL's keyboard state follows only real keyboard input, which the dummy
// driver has none of, and SDL offers no public way to set it: with no key
// down nothing may be held. The held keys are read from a state of the
// test's own below; end to end under X they are checked by
// tests/hostile/hostile_env.sh.
TEST_F(PlatformKeys, NothingIsHeldWhileNoKeyIsDown) {
    SDL_ResetKeyboard();
    const kit::KeyState held = platform.held_keys();
    for (const Key k : {Key::Unknown, Key::Left, Key::Right, Key::Space, Key::Q, Key::R}) {
        EXPECT_FALSE(held.held(k)) << static_cast<int>(k);
    }
}

// Each key the game holds is held while its scan code is down in the
// keyboard's state, alone or with the others, and no other key holds one;
// the dummy driver's key map is an American keyboard's.
TEST_F(PlatformKeys, EachGameKeyIsHeldWhileItsScanCodeIsDown) {
    const Key game_keys[] = {Key::Left, Key::Right, Key::Space, Key::Q, Key::R};
    struct Down {
        const char* name;
        std::vector<SDL_Scancode> codes;
        std::vector<Key> held;
    };
    const Down cases[] = {
        {"Left", {SDL_SCANCODE_LEFT}, {Key::Left}},
        {"Right", {SDL_SCANCODE_RIGHT}, {Key::Right}},
        {"Space", {SDL_SCANCODE_SPACE}, {Key::Space}},
        {"Q", {SDL_SCANCODE_Q}, {Key::Q}},
        {"R", {SDL_SCANCODE_R}, {Key::R}},
        {"Left and Space", {SDL_SCANCODE_LEFT, SDL_SCANCODE_SPACE}, {Key::Left, Key::Space}},
        {"every game key",
         {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_SPACE, SDL_SCANCODE_Q,
          SDL_SCANCODE_R},
         {Key::Left, Key::Right, Key::Space, Key::Q, Key::R}},
        {"the other arrows, A, the keypad's 4 and 6",
         {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_A, SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_6},
         {}},
    };
    for (const Down& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> state(SDL_NUM_SCANCODES, 0);
        for (const SDL_Scancode code : c.codes) {
            state[code] = 1;
        }
        const kit::KeyState held = kit::keys_held_in(state.data());
        for (const Key k : game_keys) {
            const bool want = std::find(c.held.begin(), c.held.end(), k) != c.held.end();
            EXPECT_EQ(held.held(k), want) << "key " << static_cast<int>(k);
        }
        EXPECT_FALSE(held.held(Key::Unknown));
    }
}
