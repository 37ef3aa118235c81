#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "app/game.h"

// A headless game with a fixed seed; the test runner selects SDL's dummy drivers.
class GameTest : public ::testing::Test {
  protected:
    quarnex::Game game{{.seed = 1234}};

    void frame(std::initializer_list<kit::Event> events = {}) {
        const std::vector<kit::Event> batch(events);
        game.step(batch);
    }
    void press(kit::Key key) { frame({kit::Event::key_down(key)}); }
    void hold(std::initializer_list<kit::Key> keys) {
        kit::KeyState state;
        for (kit::Key k : keys)
            state.set(k, true);
        game.set_held_keys(state);
    }
    void start_playing() { press(kit::Key::Space); }
};
