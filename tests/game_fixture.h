#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "app/game.h"
#include "objects/constants.h"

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
    // A timer so far from its interval that no march step comes in a test.
    void hold_march() { game.move_timer = -100000; }
    // Leaves the first `count` aliens of the formation standing.
    void thin_formation(std::size_t count) {
        const auto all = game.aliens.sprites();
        for (std::size_t i = count; i < all.size(); ++i)
            all[i]->kill();
    }
    // A sky with no stars: only the rules draw from the generator, and every
    // background pixel is black.
    void clear_stars() { game.starfield.stars.clear(); }

    // Sprites placed where they will stand once the next frame's sprite
    // update has moved them.
    std::shared_ptr<quarnex::Bullet> player_shot(int x, int y_after_move) {
        auto b = std::make_shared<quarnex::Bullet>(0, 0, -10, quarnex::GREEN);
        b->rect.x = x;
        b->rect.y = y_after_move + 10;
        game.player_bullets.add(b);
        game.all_sprites.add(b);
        return b;
    }
    // An alien's shot at wave 1's speed, placed before the frame moves it.
    std::shared_ptr<quarnex::Bullet> alien_shot(int x, int y) {
        auto b = std::make_shared<quarnex::Bullet>(0, 0, 4.4, quarnex::RED);
        b->rect.x = x;
        b->rect.y = y;
        game.alien_bullets.add(b);
        game.all_sprites.add(b);
        return b;
    }
    std::shared_ptr<quarnex::MysteryShip> ship_at(int x, int y) {
        auto s = std::make_shared<quarnex::MysteryShip>(game.rng());
        s->rect.x = x - s->speed;
        s->rect.y = y;
        game.ufo_group.add(s);
        game.all_sprites.add(s);
        return s;
    }
};
