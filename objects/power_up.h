#pragma once

#include <string>

#include "kit/font.h"
#include "kit/sprite.h"

namespace quarnex {

// A falling capsule: "shield" shows a cyan S, every other kind a yellow M.
class PowerUp : public kit::Sprite {
  public:
    static constexpr int SIZE = 30;

    // Centred on (x, y). The letter font is shared by every capsule.
    PowerUp(int x, int y, std::string kind, const kit::Font& font);

    void update() override;

    std::string kind;
    int speed = 3;
};

}  // namespace quarnex
