#pragma once

#include "kit/color.h"
#include "kit/sprite.h"

namespace quarnex {

// Every shot in the game: a glowing capsule moving in a straight line until it
// leaves the screen or hits something.
class Bullet : public kit::Sprite {
  public:
    // x is the column the shot is centred on, y the row of its bottom edge.
    Bullet(int x, int y, double speed, kit::Color color, int angle = 0);

    void update() override;

    double speed_y = 0.0;
    double speed_x = 0.0;
};

}  // namespace quarnex
