#pragma once

#include "kit/color.h"
#include "kit/random.h"
#include "kit/sprite.h"

namespace quarnex {

// One square of an explosion: flies off under a little gravity in whole
// pixels and vanishes after its lifetime.
class Particle : public kit::Sprite {
  public:
    Particle(int x, int y, kit::Color color, kit::Random& rng);

    void update() override;

    kit::PointF vel;
    int lifetime = 0;
    double gravity = 0.1;
};

}  // namespace quarnex
