/*
 * Fixes the window size, the lives at the start and the shared palette as compile-time values.
 * Being inline, each one is a single object however many source files include it.
 */
#pragma once

#include "kit/color.h"

namespace quarnex {

inline constexpr int SCREEN_WIDTH = 800;
inline constexpr int SCREEN_HEIGHT = 600;

// The lives a new game starts with.
inline constexpr int STARTING_LIVES = 3;

inline constexpr kit::Color WHITE{240, 240, 240};
inline constexpr kit::Color BLACK{5, 5, 15};
inline constexpr kit::Color GREEN{50, 255, 50};
inline constexpr kit::Color RED{255, 50, 50};
inline constexpr kit::Color BLUE{50, 150, 255};
inline constexpr kit::Color PURPLE{200, 50, 255};
inline constexpr kit::Color YELLOW{255, 230, 50};
inline constexpr kit::Color GRAY{120, 120, 120};
inline constexpr kit::Color CYAN{50, 255, 255};

}  // namespace quarnex
