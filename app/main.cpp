#include <cstdio>
#include <exception>

#include "app/game.h"

int main() {
    try {
        quarnex::Game game;
        game.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarnex: %s\n", e.what());
        return 1;
    }
    return 0;
}
