#pragma once

#include <bitset>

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

  private:
    std::bitset<static_cast<std::size_t>(Key::Count)> bits_;
};

}  // namespace kit
