#pragma once

#include "kit/font.h"
#include "kit/sprite.h"

namespace quarnex {

// What a capsule gives when collected: a one-hit shield, or a timed spread shot.
enum class PowerUpKind { Shield, Multi };

// A falling capsule: a shield shows a cyan S, a spread shot a yellow M.
class PowerUp : public kit::Sprite {
  public:
    static constexpr int SIZE = 30;

    // Centred on (x, y). The letter font is shared by every capsule.
    PowerUp(int x, int y, PowerUpKind kind, const kit::Font& font);

    void update() override;

    PowerUpKind kind;
    int speed = 3;
};

}  // namespace quarnex
