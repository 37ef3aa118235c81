#include "app/game.h"

#include <memory>
#include <utility>

#include "kit/frame_loop.h"
#include "objects/constants.h"

namespace quarnex {

namespace {
constexpr const char* CAPTION = "Quarnex: Velkor Edition";
// The desktop entry's id: desktops find the entry, and its icon, by it.
constexpr const char* APP_ID = "org.quarnex.Quarnex";
constexpr const char* HUD_FAMILY = "Courier New";
constexpr const char* CAPSULE_FAMILY = "Arial";

kit::Random make_random(const std::optional<std::uint64_t>& seed) {
    return seed ? kit::Random(*seed) : kit::Random();
}
}  // namespace

Game::Game() : Game(Options{}) {}

Game::Game(Options options)
    : platform_(std::make_unique<kit::Platform>(CAPTION, APP_ID, SCREEN_WIDTH, SCREEN_HEIGHT)),
      screen_(platform_->frame()),
      clock_(std::make_unique<kit::FrameClock>(kit::FPS)),
      rng_(make_random(options.seed)),
      part_done_(std::move(options.part_done)),
      sounds(std::make_unique<SoundManager>(rng_)),
      font_main(kit::Font::find(HUD_FAMILY, true, 22)),
      font_title(kit::Font::find(HUD_FAMILY, true, 58)),
      font_capsule(kit::Font::find(CAPSULE_FAMILY, true, 16)),
      starfield(rng_) {
    for (int type = 0; type < 3; ++type) {
        title_aliens_[type] = Alien(0, 0, type).image;
    }
    reset_level();
}

Game::~Game() {
    shutdown();
}

void Game::shutdown() {
    // Sprites hold no platform resources, but fonts and sounds must go before
    // the platform they were opened on.
    font_main.reset();
    font_title.reset();
    font_capsule.reset();
    sounds.reset();
    platform_.reset();
}

void Game::run(kit::FramePriority priority) {
    // The priority is asked for only now, with the fonts and sounds loaded
    // at ordinary priority: the frames are short and each ends in the clock's
    // sleep, which nothing long may run ahead of.
    running_ = true;
    kit::run_frames(
        *clock_, std::move(priority), [this] { return frame(); }, [this] { shutdown(); });
}

bool Game::frame() {
    const std::vector<kit::Event> events = platform_->poll_events();
    held_keys_ = platform_->held_keys();
    step(events);
    return running_;
}

void Game::step(std::span<const kit::Event> events) {
    for (const kit::Event& e : events) {
        handle_event(e);
    }
    if (state == STATE_PLAYING) {
        update_logic();
    } else {
        starfield.update();
    }
    done(FramePart::rules);
    draw();
}

void Game::handle_event(const kit::Event& e) {
    if (e.type == kit::Event::Type::Quit) {
        // The frame still runs to its end, and the rest of the batch is handled.
        running_ = false;
        return;
    }
    if (e.type != kit::Event::Type::KeyDown || e.repeat) {
        return;
    }
    switch (state) {
        case STATE_START:
            if (e.key == kit::Key::Space) {
                start_new_game();
            } else if (e.key == kit::Key::Q) {
                running_ = false;
            }
            break;
        case STATE_PLAYING:
            if (e.key == kit::Key::Space) {
                fire_shot();
            }
            break;
        case STATE_GAMEOVER:
            if (e.key == kit::Key::R) {
                state = STATE_START;
            } else if (e.key == kit::Key::Q) {
                running_ = false;
            }
            break;
    }
}

void Game::start_new_game() {
    score = 0;
    lives = STARTING_LIVES;
    wave = 1;
    total_shots = 0;
    total_hits = 0;
    ufos_destroyed = 0;
    reset_level();
    state = STATE_PLAYING;
}

void Game::explode(int x, int y, kit::Color color) {
    sounds->play(Sound::Explosion);
    for (int i = 0; i < 15; ++i) {
        add_sprite<Particle>(particles, x, y, color, rng_);
    }
}

void Game::trigger_shake(int amount) {
    shake_amount = amount;
}

}  // namespace quarnex
