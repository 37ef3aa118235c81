#include <cstdio>
#include <exception>
#include <memory>

#include "app/game.h"
#include "kit/console.h"
#include "kit/entry.h"
#include "kit/frame_priority.h"

int main(int, char**) {
    kit::attach_parent_console();
    try {
        // On the heap: in the browser run() hands the frames to the page and
        // never returns, and the game lives on beyond this function's stack.
        auto game = std::make_unique<quarnex::Game>();
        game->run(kit::FramePriority::system());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarnex: %s\n", e.what());
        return 1;
    }
    return 0;
}
