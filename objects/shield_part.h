#pragma once

#include "kit/sprite.h"
#include "objects/constants.h"

namespace quarnex {

// One 8x8 block of a bunker. It never moves; a bullet or the next level ends it.
class ShieldPart : public kit::Sprite {
  public:
    static constexpr int SIZE = 8;

    ShieldPart(int x, int y) {
        image = kit::Surface(SIZE, SIZE);
        image.fill(GREEN);
        rect = {x, y, SIZE, SIZE};
    }
};

}  // namespace quarnex
