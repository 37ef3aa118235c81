/*
 * Builds a square with random size, velocity and lifetime, then moves it until its countdown ends.
 */
#include "objects/particle.h"

namespace quarnex {

Particle::Particle(int x, int y, kit::Color color, kit::Random& rng) {
    // Size, x speed, y speed, lifetime: reordering these draws changes what a seed gives.
    const int size = rng.randint(2, 6);
    image = kit::Surface(size, size);
    image.fill(color);
    rect = {0, 0, size, size};
    rect.set_center({x, y});
    vel.x = rng.uniform(-5, 5);
    vel.y = rng.uniform(-5, 5);
    lifetime = rng.randint(20, 40);
}

void Particle::update() {
    vel.y += gravity;
    rect.move_x(vel.x);
    rect.move_y(vel.y);
    --lifetime;
    if (lifetime <= 0) {
        kill();
    }
}

}  // namespace quarnex
