#pragma once

#include <bitset>
#include <cstdint>
#include <map>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace kit {

// The keys the game knows; every other key is Unknown.
enum class Key { Unknown, Left, Right, Space, Q, R, Count };

struct Event {
    enum class Type { Quit, KeyDown, KeyUp, Other };
    Type type = Type::Other;
    Key key = Key::Unknown;
    bool repeat = false;  // sent by the keyboard's auto-repeat

    static Event quit() { return {Type::Quit}; }
    static Event key_down(Key k, bool repeat = false) { return {Type::KeyDown, k, repeat}; }
    static Event key_up(Key k) { return {Type::KeyUp, k, false}; }
};

// Which keys are held down right now.
class KeyState {
  public:
    bool held(Key k) const { return bits_.test(static_cast<std::size_t>(k)); }
    void set(Key k, bool down) { bits_.set(static_cast<std::size_t>(k), down); }
    KeyState& operator|=(const KeyState& other) {
        bits_ |= other.bits_;
        return *this;
    }

  private:
    std::bitset<static_cast<std::size_t>(Key::Count)> bits_;
};

// One thing that can hold a game key: the keyboard, or one control (a
// button, a direction of the D-pad or of the stick) of one controller.
struct KeySource {
    static constexpr int KEYBOARD = -1;
    int device = KEYBOARD;  // the controller's joystick instance, or KEYBOARD
    int control = 0;

    auto operator<=>(const KeySource&) const = default;
};

// The keyboard and every controller act as one keyboard: a key goes down
// when its first source presses it and up when its last one lets go, so a
// second source pressing a held key neither fires again nor lets it go.
class KeyHolders {
  public:
    // Whether this press puts the key down: no other source held it.
    bool press(Key key, KeySource source);
    // Whether this release lets the key up: no other source holds it.
    bool release(Key key, KeySource source);
    // Lets go of everything one controller holds; the keys that went up.
    std::vector<Key> release_device(int device);
    bool held_by_other_than(Key key, KeySource source) const;
    // The keys some controller holds.
    KeyState held_by_controllers() const;

  private:
    std::multimap<Key, KeySource> holds_;
};

// How far a stick must lean, as a fraction of its travel, to hold a
// direction, and how far back it must come to let go of it: see input.cpp.
inline constexpr double STICK_PRESS = 0.5;
inline constexpr double STICK_RELEASE = 0.4;

// The game's input: SDL's events turned into the game's keys, the keyboard's
// held state, and every game controller SDL knows, each standing for the
// game's keys as the keyboard does. Needs SDL's events and game controller
// subsystems started; closes the controllers it opened when it goes.
class Input {
  public:
    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Every pending event, in arrival order.
    std::vector<Event> poll();
    // The keys held now, by the keyboard or by a controller.
    KeyState held() const;

  private:
    void translate(const SDL_Event& e, std::vector<Event>& out);
    void open(int device_index, std::vector<Event>& out);
    void close(int device, std::vector<Event>& out);
    void set(Key key, KeySource source, bool down, std::vector<Event>& out);
    void lean(int device, std::int16_t value, std::vector<Event>& out);

    KeyHolders holders_;
    std::map<int, _SDL_GameController*> controllers_;
};

// The held keys that a keyboard state gives, as SDL keeps it: one entry per
// scan code, non-zero while that key is down, each game key looked up by its
// key code. Apart from SDL's own state, which only a real keyboard moves, so
// that the tests can hold keys.
KeyState keys_held_in(const std::uint8_t* pressed);

}  // namespace kit
