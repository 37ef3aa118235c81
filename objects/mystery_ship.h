#pragma once

#include "kit/random.h"
#include "kit/sprite.h"

namespace quarnex {

// The bonus saucer: enters from a random side at y 50 and flies straight
// across until it is well past the far edge.
class MysteryShip : public kit::Sprite {
  public:
    explicit MysteryShip(kit::Random& rng);

    void update() override;

    int side = 1;  // 1 flies right from the left edge, -1 flies left
    int speed = 4;
};

}  // namespace quarnex
