#pragma once

// How a careful player plays one frame: it reads the game, never writes to it,
// and draws no random numbers, so the soak's player decides only how sloppy to be.

#include "app/game.h"

namespace quarnex::soak {

struct CarefulStyle {
    bool aim = true;    // line up under the lowest aliens and catch capsules
    bool dodge = true;  // step out of the way of shots that no bunker will stop
};

struct CarefulMove {
    int direction = 0;  // -1 left, 0 stay, 1 right
    bool fire = false;  // lined up under a target
};

CarefulMove careful_move(const Game& game, CarefulStyle style);

}  // namespace quarnex::soak
