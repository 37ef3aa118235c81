/*
 * Scatters the stars over the whole screen at construction, then moves and draws them. The
 * generator is kept by reference for later wraps, so it must outlive the field.
 */
#include "render/starfield.h"

#include "kit/draw.h"
#include "objects/constants.h"

namespace quarnex {

Starfield::Starfield(kit::Random& rng) : rng_(rng) {
    stars.reserve(COUNT);
    for (int i = 0; i < COUNT; ++i) {
        Star s;
        s.x = rng.randint(0, SCREEN_WIDTH);
        s.y = rng.randint(0, SCREEN_HEIGHT);
        s.speed = 0.2 + 1.5 * rng.random();
        s.size = rng.randint(1, 2);
        s.brightness = rng.randint(100, 255);
        stars.push_back(s);
    }
}

void Starfield::update() {
    for (Star& s : stars) {
        // The row stays fractional, so a star at speed 0.2 still advances one pixel in about five
        // updates.
        s.y += s.speed;
        if (s.y > SCREEN_HEIGHT) {
            s.y = 0;
            s.x = rng_.randint(0, SCREEN_WIDTH);
        }
    }
}

void Starfield::draw(kit::Surface& surface) const {
    for (const Star& s : stars) {
        const auto b = static_cast<std::uint8_t>(s.brightness);
        kit::draw::fill_rect(surface, {s.x, static_cast<int>(s.y), s.size, s.size}, {b, b, b});
    }
}

}  // namespace quarnex
