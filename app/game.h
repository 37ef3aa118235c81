#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "audio/sound_manager.h"
#include "kit/clock.h"
#include "kit/font.h"
#include "kit/frame_priority.h"
#include "kit/input.h"
#include "kit/platform.h"
#include "kit/random.h"
#include "kit/sprite.h"
#include "objects/alien.h"
#include "objects/bullet.h"
#include "objects/constants.h"
#include "objects/mystery_ship.h"
#include "objects/particle.h"
#include "objects/player.h"
#include "objects/power_up.h"
#include "objects/shield_part.h"
#include "render/starfield.h"

namespace quarnex {

enum class GameState { START, PLAYING, GAMEOVER };

// The parts of a frame, in the order they run, told to whoever times them.
// The texts are the HUD in play and the whole title or results screen else.
enum class FramePart { rules, fill, starfield, sprites, texts, scanlines, present };
inline constexpr GameState STATE_START = GameState::START;
inline constexpr GameState STATE_PLAYING = GameState::PLAYING;
inline constexpr GameState STATE_GAMEOVER = GameState::GAMEOVER;

// The whole game: window, clock, sounds, fonts, counters and the sprites of
// the current level, with the rules applied in every frame.
//
// run() paces real frames (in the browser the page's animation frames drive
// them, and run() does not return: see kit::run_frames). Tests drive the same
// game one frame at a time: step() takes a frame's events, advances and draws
// without waiting, and the held keys are set with set_held_keys().
class Game {
  public:
    struct Options {
        std::optional<std::uint64_t> seed;  // unpredictable when not given
        // Called as each part of a frame ends; a benchmark times them by it.
        std::function<void(FramePart)> part_done = nullptr;
    };

    Game();
    explicit Game(Options options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void reset_level();
    void create_bunker(int start_x);
    void create_aliens();
    void explode(int x, int y, kit::Color color);
    void trigger_shake(int amount);
    // `priority` goes to kit::run_frames as it is: the game itself passes the
    // system's (kit::FramePriority::system()); none by default, so a test
    // that runs frames leaves its process's scheduling as it was.
    void run(kit::FramePriority priority = {});
    void update_logic();
    void draw_text(std::string_view text, const kit::Font& font, kit::Color color, int x, int y,
                   bool center = true);
    void draw();
    void draw_start_screen();
    void draw_end_screen();
    void fire_shot();

    // One frame without the clock's wait: events, advance, draw.
    void step(std::span<const kit::Event> events = {});
    void set_held_keys(const kit::KeyState& keys) { held_keys_ = keys; }
    bool running() const { return running_; }
    const kit::Surface& screen() const { return screen_; }
    kit::Random& rng() { return rng_; }
    SoundManager& sound_manager() { return *sounds; }
    const kit::Platform& platform() const { return *platform_; }
    // The loop's body, for the desktop's loop and the browser's frames alike:
    // the platform's events and held keys, one step; false once it quits.
    // The input tests drive it with no clock, as step() is driven.
    bool frame();

  private:
    void handle_event(const kit::Event& event);
    void start_new_game();
    void shutdown();
    void done(FramePart part) {
        if (part_done_) {
            part_done_(part);
        }
    }

    // update_logic, in rule order.
    void let_mystery_ship_arrive();
    int march_interval() const;
    void march(int current_interval);
    void alien_fire();
    void hit_aliens_and_ship();
    void pick_up_power_ups();
    void hit_cannon();
    void next_wave_if_cleared();
    void check_invasion();
    void drop_power_up(const kit::Rect& from);

    // Makes a sprite and puts it last in its group and in all_sprites, which
    // updates and draws in the order sprites joined it: so a sprite added
    // later moves after and is drawn over those before it (an explosion's
    // particles over the formation and the bunkers).
    template <class T, class Group, class... Args>
    void add_sprite(Group& group, Args&&... args) {
        auto sprite = std::make_shared<T>(std::forward<Args>(args)...);
        group.add(sprite);
        all_sprites.add(sprite);
    }

    // Declared in construction order: platform, clock, generator, sounds, fonts.
    std::unique_ptr<kit::Platform> platform_;
    kit::Surface& screen_;  // the platform's frame(), composed anew each frame
    std::unique_ptr<kit::FrameClock> clock_;
    kit::Random rng_;
    kit::KeyState held_keys_;
    std::function<void(FramePart)> part_done_;
    bool running_ = true;

  public:
    std::unique_ptr<SoundManager> sounds;
    std::optional<kit::Font> font_main;
    std::optional<kit::Font> font_title;
    std::optional<kit::Font> font_capsule;  // shared by every capsule's letter
    int high_score = 0;
    Starfield starfield;
    GameState state = STATE_START;
    int score = 0;
    int lives = STARTING_LIVES;
    int wave = 1;
    int total_shots = 0;
    int total_hits = 0;
    int ufos_destroyed = 0;
    int shake_amount = 0;

    kit::SpriteGroup<> all_sprites;
    kit::SpriteGroup<Alien> aliens;
    kit::SpriteGroup<Bullet> player_bullets;
    kit::SpriteGroup<Bullet> alien_bullets;
    kit::SpriteGroup<ShieldPart> shields;
    kit::SpriteGroup<Particle> particles;
    kit::SpriteGroup<PowerUp> powerups;
    kit::SingleSpriteGroup<MysteryShip> ufo_group;
    std::shared_ptr<Player> player;
    int alien_direction = 1;
    int move_timer = 0;
    int base_move_interval = 43;

  private:
    // The title screen's score table shows each type's first frame; built once.
    std::array<kit::Surface, 3> title_aliens_;
};

}  // namespace quarnex
