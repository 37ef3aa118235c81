#include "kit/input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace kit {
namespace {

// The game's keys by key code, for the events and the held state alike.
constexpr std::array<std::pair<SDL_Keycode, Key>, 5> KEYS{{
    {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},
    {SDLK_SPACE, Key::Space},
    {SDLK_q, Key::Q},
    {SDLK_r, Key::R},
}};

// A controller's buttons by position, as SDL names them on an Xbox pad: the
// bottom face button fires and starts, the right one is R, Back quits. The
// Guide button, the other face buttons, the shoulders and the sticks' clicks
// stand for nothing.
constexpr std::array<std::pair<SDL_GameControllerButton, Key>, 6> BUTTONS{{
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
    {SDL_CONTROLLER_BUTTON_A, Key::Space},
    {SDL_CONTROLLER_BUTTON_START, Key::Space},
    {SDL_CONTROLLER_BUTTON_B, Key::R},
    {SDL_CONTROLLER_BUTTON_BACK, Key::Q},
}};

// The left stick's leaning is one more control beside the buttons.
constexpr int STICK = SDL_CONTROLLER_BUTTON_MAX;

// A worn stick rests a tenth or more off centre and a thumb resting on it
// drifts further, so nothing under a quarter of the travel may move the
// cannon; past half it is plainly pushed. The stick lets go below 40 % rather
// than at the same half, so a thumb hovering at the line does not flicker
// the cannon between moving and standing.
constexpr double STICK_DOWN = STICK_PRESS * SDL_JOYSTICK_AXIS_MAX;
constexpr double STICK_UP = STICK_RELEASE * SDL_JOYSTICK_AXIS_MAX;
static_assert(STICK_UP >= 0.25 * SDL_JOYSTICK_AXIS_MAX && STICK_UP < STICK_DOWN);

// The game key a table pairs with a code, or Unknown.
template <class Code, std::size_t N>
Key lookup(const std::array<std::pair<Code, Key>, N>& table, int code) {
    for (const auto& [entry, key] : table) {
        if (static_cast<int>(entry) == code) {
            return key;
        }
    }
    return Key::Unknown;
}

Key key_from_sdl(SDL_Keycode sym) {
    return lookup(KEYS, sym);
}

}  // namespace

bool KeyHolders::held_by_other_than(Key key, KeySource source) const {
    const auto [first, last] = holds_.equal_range(key);
    return std::any_of(first, last, [&](const auto& hold) { return hold.second != source; });
}

bool KeyHolders::press(Key key, KeySource source) {
    const auto [first, last] = holds_.equal_range(key);
    if (std::any_of(first, last, [&](const auto& hold) { return hold.second == source; })) {
        return false;
    }
    const bool went_down = first == last;
    holds_.emplace(key, source);
    return went_down;
}

bool KeyHolders::release(Key key, KeySource source) {
    auto [first, last] = holds_.equal_range(key);
    const auto it =
        std::find_if(first, last, [&](const auto& hold) { return hold.second == source; });
    if (it == last) {
        return false;
    }
    holds_.erase(it);
    return holds_.count(key) == 0;
}

std::vector<Key> KeyHolders::release_device(int device) {
    std::vector<Key> up;
    for (auto it = holds_.begin(); it != holds_.end();) {
        if (it->second.device == device) {
            const Key key = it->first;
            it = holds_.erase(it);
            if (holds_.count(key) == 0) {
                up.push_back(key);
            }
        } else {
            ++it;
        }
    }
    return up;
}

KeyState KeyHolders::held_by_controllers() const {
    KeyState keys;
    for (const auto& [key, source] : holds_) {
        if (source.device != KeySource::KEYBOARD) {
            keys.set(key, true);
        }
    }
    return keys;
}

Input::Input() {
    // SDL reports a Nintendo pad's face buttons by their labels unless told
    // otherwise; the game goes by position, so the bottom one fires on every
    // pad. Set before any controller opens.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
}

Input::~Input() {
    for (const auto& [device, controller] : controllers_) {
        SDL_GameControllerClose(controller);
    }
}

std::vector<Event> Input::poll() {
    std::vector<Event> events;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        translate(e, events);
    }
    return events;
}

void Input::translate(const SDL_Event& e, std::vector<Event>& out) {
    switch (e.type) {
        case SDL_QUIT:
            out.push_back(Event::quit());
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const Key key = key_from_sdl(e.key.keysym.sym);
            const bool down = e.type == SDL_KEYDOWN;
            // The keyboard's own events pass as they come, repeats and all,
            // unless a controller holds the key too.
            if (key != Key::Unknown && e.key.repeat == 0) {
                const KeySource keyboard{};
                const bool other = holders_.held_by_other_than(key, keyboard);
                down ? holders_.press(key, keyboard) : holders_.release(key, keyboard);
                if (other) {
                    break;
                }
            }
            out.push_back(down ? Event::key_down(key, e.key.repeat != 0) : Event::key_up(key));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            open(e.cdevice.which, out);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(e.cdevice.which, out);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (controllers_.count(e.cbutton.which) != 0) {
                const Key key = lookup(BUTTONS, e.cbutton.button);
                if (key != Key::Unknown) {
                    set(key, {e.cbutton.which, e.cbutton.button},
                        e.type == SDL_CONTROLLERBUTTONDOWN, out);
                }
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX && controllers_.count(e.caxis.which)) {
                lean(e.caxis.which, e.caxis.value, out);
            }
            break;
        default:
            out.push_back(Event{});
            break;
    }
}

void Input::set(Key key, KeySource source, bool down, std::vector<Event>& out) {
    if (down ? holders_.press(key, source) : holders_.release(key, source)) {
        out.push_back(down ? Event::key_down(key) : Event::key_up(key));
    }
}

void Input::lean(int device, std::int16_t value, std::vector<Event>& out) {
    const KeySource stick{device, STICK};
    const double reach = std::abs(static_cast<int>(value));
    const Key toward = value < 0 ? Key::Left : Key::Right;
    const Key away = value < 0 ? Key::Right : Key::Left;
    set(away, stick, false, out);
    if (reach >= STICK_DOWN) {
        set(toward, stick, true, out);
    } else if (reach < STICK_UP) {
        set(toward, stick, false, out);
    }
}

void Input::open(int device_index, std::vector<Event>& out) {
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (!controller) {
        return;  // gone again already, or not one SDL can map after all
    }
    const int device = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (!controllers_.emplace(device, controller).second) {
        SDL_GameControllerClose(controller);  // SDL counts opens: one is ours
        return;
    }
    // What the pad holds as it opens counts as pressed now: a browser shows a
    // pad only once a button on it is pressed, and SDL's browser driver takes
    // that first reading as the pad opens, before it can become an event.
    // That press must start the game. (The desktop's drivers report it as an
    // event too; the one-keyboard rule takes it once.)
    for (const auto& [button, key] : BUTTONS) {
        if (SDL_GameControllerGetButton(controller, button)) {
            set(key, {device, button}, true, out);
        }
    }
    lean(device, SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX), out);
}

void Input::close(int device, std::vector<Event>& out) {
    const auto it = controllers_.find(device);
    if (it == controllers_.end()) {
        return;
    }
    // SDL lets go of a pad's buttons and stick itself as it reports the pad
    // gone, so this finds nothing held as a rule; it is there so that no key
    // can stay down for a pad that is no more. A key the keyboard or another
    // controller still holds stays down.
    for (const Key key : holders_.release_device(device)) {
        out.push_back(Event::key_up(key));
    }
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
}

KeyState Input::held() const {
    KeyState keys = keys_held_in(SDL_GetKeyboardState(nullptr));
    keys |= holders_.held_by_controllers();
    return keys;
}

KeyState keys_held_in(const std::uint8_t* state) {
    KeyState keys;
    for (const auto& [sym, key] : KEYS) {
        keys.set(key, state[SDL_GetScancodeFromKey(sym)] != 0);
    }
    return keys;
}

}  // namespace kit
