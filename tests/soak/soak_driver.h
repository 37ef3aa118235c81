#pragma once

// Long unattended play of the real game: a seeded random player feeds it
// events and held keys, and after every frame a checker holds the game to the
// rules that must stay true however it is played.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/game.h"
#include "kit/input.h"
#include "tests/soak/careful_play.h"
#include "tests/soak/picture_checker.h"

namespace quarnex::soak {

// What one frame was fed: its batch of events and the keys held during it.
struct FrameInput {
    std::vector<kit::Event> events;
    kit::KeyState held;

    // Key-downs of the key that are not auto-repeats.
    int presses(kit::Key key) const;
    // A quit request, or any Q key-down (Q quits on the title and results screens).
    bool may_quit() const;
};

// Checks the game after each frame against the one before, and the picture it
// drew while playing. It only reads the game. The first broken rule is returned as a sentence;
// after that the checker should not be used again.
class InvariantChecker {
  public:
    // Takes the game as built, before its first frame.
    explicit InvariantChecker(const Game& game);

    std::optional<std::string> check(const Game& game, const FrameInput& input);

    // Holds only every nth frame of play to its picture (every one by default),
    // for runs that want many short games more than every frame looked at.
    void check_pictures_every(int n) { picture_interval_ = std::max(1, n); }

    long frames() const { return frames_; }
    long games_started() const { return games_started_; }
    long games_finished() const { return games_finished_; }
    long invasions() const { return invasions_; }
    long waves_cleared() const { return waves_cleared_; }
    int highest_wave() const { return highest_wave_; }
    std::size_t peak_sprites() const { return peak_sprites_; }
    std::size_t peak_player_bullets() const { return peak_player_bullets_; }

    // What each kind of sprite is, by the group that holds it.
    enum class Kind { Cannon, Alien, Block, PlayerShot, AlienShot, Particle, Capsule, Ship };

  private:
    struct Tracked {
        std::weak_ptr<const kit::Sprite> ref;
        std::uint64_t id = 0;
        Kind kind = Kind::Cannon;
        long born = 0;   // updates_ when first seen
        int points = 0;  // aliens only
        int alien_type = 0;
    };
    struct AlienMark {
        std::uint64_t id = 0;
        int points = 0;
        int alien_type = 0;
        kit::Rect rect;
    };
    struct Snapshot {
        GameState state = STATE_START;
        int score = 0;
        int high_score = 0;
        int lives = STARTING_LIVES;
        int wave = 1;
        int total_shots = 0;
        int total_hits = 0;
        int ufos_destroyed = 0;
        int shake_amount = 0;
        bool running = true;
        int cannon_x = 0;
        int multi_shot_timer = 0;
        std::size_t player_bullets = 0;
        std::size_t sprites = 0;
        std::vector<AlienMark> aliens;  // in group order
        std::vector<std::uint64_t> blocks;
        std::vector<std::pair<std::uint64_t, kit::Rect>> alien_shots;
        std::optional<kit::Rect> ship;
        int ship_speed = 0;
    };

    std::optional<std::string> check_membership(const Game& game) const;
    std::optional<std::string> track(const Game& game, bool level_changed, bool updated);
    std::optional<std::string> check_level(const Game& game, const FrameInput& input,
                                           bool level_changed, bool updated);
    std::optional<std::string> check_counters(const Game& game, bool new_game, bool updated,
                                              const FrameInput& input);
    std::optional<std::string> check_cannon(const Game& game, const FrameInput& input,
                                            bool level_changed);
    std::optional<std::string> check_shots(const Game& game, const FrameInput& input,
                                           bool level_changed, bool updated);
    // The formation's layout, march, alien shots and capsules.
    std::optional<std::string> check_motion(const Game& game, bool level_changed, bool updated);
    std::optional<std::string> check_formation(const Game& game) const;
    std::optional<std::string> check_march(const Game& game, bool updated);
    std::optional<std::string> check_alien_shots(const Game& game, bool level_changed,
                                                 bool updated);
    std::optional<std::string> check_capsules(const Game& game) const;
    Snapshot take(const Game& game) const;
    std::vector<std::uint64_t> ids_of(const std::vector<const kit::Sprite*>& sprites) const;

    long frames_ = 0;
    long updates_ = 0;  // frames in which the rules of play ran
    std::uint64_t next_id_ = 1;
    std::unordered_map<const kit::Sprite*, Tracked> tracked_;
    std::vector<const Tracked*> born_now_;  // first seen in this frame
    std::weak_ptr<const Player> cannon_;    // identifies the level
    Snapshot prev_;
    bool quit_sent_ = false;
    std::deque<int> recent_presses_;  // Space presses of the last frames of play
    int removed_points_ = 0;          // points of the aliens gone in this frame
    int removed_top_row_ = 0;
    int march_direction_ = 1;  // of the next sideways step, as the checker has seen the march
    kit::Point march_;         // the formation's move in this frame
    PictureChecker pictures_;
    int picture_interval_ = 1;

    long games_started_ = 0;
    long games_finished_ = 0;
    long invasions_ = 0;
    long waves_cleared_ = 0;
    int highest_wave_ = 1;
    std::size_t peak_sprites_ = 0;
    std::size_t peak_player_bullets_ = 0;
};

// A seeded random player. Half of its games it plays as well as it can up to
// wave 15 (aiming at the lowest alien of a column, dodging the shots that
// no bunker will stop, catching capsules), to reach the late waves. The others
// it plays in moods: standing still (so the aliens can end a game), roaming
// with arrows held for long stretches and steady fire, aiming without care for
// the shots, dodging without firing (so the formation can march all the way
// down), playing well for a while, mashing Space, random noise of every kind of
// event, pushing against an edge, and rare bursts of thousands of events in one
// frame. It reads the game's state; it never writes to the game.
class RandomPlayer {
  public:
    explicit RandomPlayer(std::uint64_t seed);

    FrameInput next(const Game& game);

  private:
    enum class Mood { Idle, Roam, Aim, Dodge, Ace, Mash, Noise, Edge };

    kit::Event random_event();
    void play_carefully(FrameInput& in, const Game& game, CarefulStyle style, double fire_chance);
    void steer(FrameInput& in, int direction);  // -1 left, 0 stop, 1 right
    void press(FrameInput& in, kit::Key key);
    void release(FrameInput& in, kit::Key key);
    void choose_mood();
    int below(int n);  // uniform in [0, n)
    bool chance(double p);

    std::mt19937_64 rng_;
    kit::KeyState held_;
    Mood mood_ = Mood::Idle;
    int mood_frames_ = 0;
    int wait_ = 0;  // frames to linger on a title or results screen
    bool was_playing_ = false;
    bool serious_ = false;  // this game is played well, up to wave 15
};

struct SoakOptions {
    std::uint64_t seed = 1;  // the player's; the game's is derived from it
    long frames = 10'000;
    long report_every = 0;  // progress lines on stdout, 0 for none
    // Asked after every frame that held; true ends the run there, as interrupted.
    std::function<bool()> stop_requested = nullptr;
};

struct SoakResult {
    long frames = 0;  // frames played, the failing one included
    std::optional<std::string> failure;
    bool interrupted = false;  // ended early by stop_requested
    long games_started = 0;
    long games_finished = 0;
    long invasions = 0;  // games that ended with lives left
    long waves_cleared = 0;
    int highest_wave = 1;
    std::size_t peak_sprites = 0;
    std::size_t peak_player_bullets = 0;
    std::uint64_t fingerprint = 0;  // of the game as the run left it
};

// The game's seed for a soak seed: distinct from the player's stream.
std::uint64_t game_seed_for(std::uint64_t soak_seed);

// Plays one game object for the given number of frames, checking every frame,
// and stops at the first broken rule.
SoakResult run_soak(const SoakOptions& options);

}  // namespace quarnex::soak
