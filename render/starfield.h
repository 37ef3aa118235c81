#pragma once

#include <vector>

#include "kit/random.h"
#include "kit/surface.h"

namespace quarnex {

struct Star {
    int x = 0;
    double y = 0.0;
    double speed = 0.0;
    int size = 1;
    int brightness = 255;
};

// The scrolling background: 120 grey squares drifting down at their own
// speeds, each coming back at the top in a new column once past the bottom.
class Starfield {
  public:
    static constexpr int COUNT = 120;

    explicit Starfield(kit::Random& rng);

    void update();
    void draw(kit::Surface& surface) const;

    std::vector<Star> stars;

  private:
    kit::Random& rng_;
};

}  // namespace quarnex
