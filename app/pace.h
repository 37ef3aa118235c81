#pragma once

#include <algorithm>
#include <cstddef>

// How fast the formation marches and fires, by wave and by how many aliens are
// left. Each operation is rounded on its own, in this order, with no fused
// multiply-add: the pace tables depend on it (wave 10 with 11 aliens left
// marches every 8 frames, not 9).
namespace quarnex::pace {

inline constexpr int FORMATION_SIZE = 55;

// Share of the formation already destroyed: 0 when whole, 54/55 with one left.
inline double speed_boost(std::size_t alien_count) {
    return (FORMATION_SIZE - static_cast<int>(alien_count)) / 55.0;
}

// Frames between march steps.
inline int march_interval(int base_move_interval, std::size_t alien_count) {
    const double factor = 1.0 - speed_boost(alien_count) * 0.8;
    const double frames = base_move_interval * factor;
    return std::max(3, static_cast<int>(frames));
}

// Chance that one alien fires in a frame.
inline double fire_chance(int wave, std::size_t alien_count) {
    return std::min(0.04, 0.01 + wave * 0.0015 + speed_boost(alien_count) * 0.01);
}

// Downward speed of an alien shot, pixels per frame.
inline double alien_bullet_speed(int wave) {
    return std::min(8.0, 4 + wave * 0.4);
}

}  // namespace quarnex::pace
