#include <cstdio>
#include <exception>
#include <memory>

#include "app/game.h"
#include "kit/console.h"
#include "kit/entry.h"
#include "kit/machine_load.h"
#include "kit/thread_priority.h"

int main(int, char**) {
    kit::attach_parent_console();
    try {
        quarnex::Game::Options options;
        options.raise_priority = kit::raise_thread_priority;
        options.lower_priority = kit::lower_thread_priority;
        options.switch_priority = kit::switch_thread_priority;
        options.processors_all_taken = kit::processors_all_taken;
        // On the heap: in the browser run() hands the frames to the page and
        // never returns, and the game lives on beyond this function's stack.
        auto game = std::make_unique<quarnex::Game>(options);
        game->run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarnex: %s\n", e.what());
        return 1;
    }
    return 0;
}
