#pragma once

#include <array>

#include "kit/color.h"
#include "kit/sprite.h"

namespace quarnex {

// One alien of the formation. It never moves by itself: the march steps it,
// which also flips its animation frame.
class Alien : public kit::Sprite {
  public:
    static constexpr int WIDTH = 42;
    static constexpr int HEIGHT = 32;
    // The score for destroying one, by alien_type: the rules add it, the
    // title's table shows it.
    static constexpr std::array<int, 3> POINTS{30, 20, 10};

    Alien(int x, int y, int alien_type);

    void update_image();
    void step(int x_move, int y_move);

    int alien_type = 0;
    int frame = 0;
    int points = 0;
    kit::Color color;
};

}  // namespace quarnex
