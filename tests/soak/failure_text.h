// The checkers' failure messages, formatted printf-style.
#pragma once

#include <cstdio>
#include <string>

#include "app/game.h"

namespace quarnex::soak {

// Every message is a sentence or two; a longer one is cut, not overrun.
inline std::string format(const char* fmt, auto... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, fmt, args...);
    return buffer;
}

inline const char* name(GameState s) {
    switch (s) {
        case STATE_START:
            return "START";
        case STATE_PLAYING:
            return "PLAYING";
        case STATE_GAMEOVER:
            return "GAMEOVER";
    }
    return "?";
}

}  // namespace quarnex::soak
