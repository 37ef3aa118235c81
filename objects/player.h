#pragma once

#include "kit/input.h"
#include "kit/sprite.h"

namespace quarnex {

// The cannon. It reads the held arrows on every update and redraws its one
// picture, with a pulsing ring while a shield is up.
class Player : public kit::Sprite {
  public:
    static constexpr int WIDTH = 50;
    static constexpr int HEIGHT = 35;
    static constexpr int MULTI_SHOT_FRAMES = 450;

    explicit Player(const kit::KeyState& keys);

    void update() override;
    void update_appearance();
    // The ring's alpha for the current pulse phase.
    int shield_alpha() const;

    int speed = 6;
    bool is_shielded = false;
    int multi_shot_timer = 0;
    double pulse = 0.0;

  private:
    const kit::KeyState& keys_;
};

}  // namespace quarnex
