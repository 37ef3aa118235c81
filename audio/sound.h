#pragma once

#include <array>
#include <cstddef>

namespace quarnex {

// The game's five effects.
enum class Sound { Laser, Explosion, Powerup, AlienLaser, Ufo };

// In the order they are built at start; the explosion draws from the
// generator, so building them in another order would change every later draw.
inline constexpr std::array<Sound, 5> ALL_SOUNDS = {Sound::Laser, Sound::Explosion, Sound::Powerup,
                                                    Sound::AlienLaser, Sound::Ufo};

inline constexpr std::size_t index_of(Sound sound) {
    return static_cast<std::size_t>(sound);
}

}  // namespace quarnex
