#pragma once

// A game under the invariant checker, for the checker's own tests: a hand can
// break the rules between frames.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "tests/soak/soak_driver.h"

namespace quarnex::soak {

inline FrameInput keys(std::initializer_list<kit::Event> events) {
    FrameInput in;
    in.events = events;
    return in;
}

struct Session {
    Game game{{.seed = 77}};
    std::optional<InvariantChecker> checker;
    std::shared_ptr<kit::Sprite> kept;  // a reference the game does not know about

    // Steps the game with the input and checks the frame.
    std::optional<std::string> frame(const FrameInput& in = {}) {
        game.set_held_keys(in.held);
        game.step(in.events);
        return checker->check(game, in);
    }
    // A game in progress, checked from its first frame.
    void start() {
        checker.emplace(game);
        ASSERT_EQ(frame(keys({kit::Event::key_down(kit::Key::Space)})), std::nullopt);
        ASSERT_EQ(game.state, STATE_PLAYING);
    }
    std::shared_ptr<Bullet> fire_by_hand(kit::Color color) {
        auto b = std::make_shared<Bullet>(400, 535, -10, color);
        game.player_bullets.add(b);
        game.all_sprites.add(b);
        return b;
    }
    void shift_aliens(kit::Point by) {
        for (const auto& a : game.aliens.view()) {
            a->rect.x += by.x;
            a->rect.y += by.y;
        }
    }
    // Plays on, unchecked by hand, until an alien has fired.
    void await_alien_shot() {
        for (int i = 0; i < 3000 && game.alien_bullets.empty(); ++i) {
            ASSERT_EQ(frame(), std::nullopt) << "frame " << i;
        }
        ASSERT_FALSE(game.alien_bullets.empty());
    }
};

}  // namespace quarnex::soak
