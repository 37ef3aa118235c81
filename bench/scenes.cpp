// Frame scenes: each iteration is one whole frame (events, advance, draw,
// present) of a headless game, timed on its own so the median can be taken.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/game.h"
#include "bench/bench.h"
#include "bench/frame_timer.h"
#include "kit/platform.h"
#include "kit/surface.h"
#include "objects/constants.h"

namespace bench {

std::map<std::string, double>& scene_medians() {
    static std::map<std::string, double> medians;
    return medians;
}

namespace {

using kit::Event;
using kit::Key;
using quarnex::Game;

// One sample per frame, each cut by the game's own hook at its present's end
// (bench::FrameTimer), the median published when the run ends. The timer is
// made before the game, whose hook it is.
class FrameTimes {
  public:
    FrameTimes(benchmark::State& state, const char* scene) : state_(state), scene_(scene) {
        timer_.reserve(static_cast<std::size_t>(state.max_iterations));
    }
    ~FrameTimes() {
        const double med = median(timer_.frames_ms());
        state_.counters["median_ms"] = med;
        state_.counters["p99_ms"] = percentile(timer_.frames_ms(), 0.99);
        scene_medians()[scene_] = med;
    }
    std::function<void(quarnex::FramePart)> hook() { return timer_.hook(); }
    // The frame starts now; the hook ends it.
    void start() { timer_.start(); }
    // For the floor, which has no game to call the hook.
    void presented() { timer_.part_done(quarnex::FramePart::present); }

  private:
    benchmark::State& state_;
    const char* scene_;
    FrameTimer timer_{FrameTimer::Detail::frames};
};

// What a playing scene held over its measured frames, shown beside the
// times so a scene that has drifted from what it claims to be is plain to see.
class Tally {
  public:
    void add(const Game& game) {
        ++frames_;
        sprites_ += static_cast<double>(game.all_sprites.size());
        shots_ += static_cast<double>(game.player_bullets.size());
        alien_shots_ += static_cast<double>(game.alien_bullets.size());
        particles_ += static_cast<double>(game.particles.size());
        ships_ += static_cast<double>(game.ufo_group.size());
        aliens_min_ = std::min(aliens_min_, game.aliens.size());
    }
    void publish(benchmark::State& state) const {
        if (frames_ == 0) {
            return;
        }
        const double n = static_cast<double>(frames_);
        state.counters["sprites"] = sprites_ / n;
        state.counters["shots"] = shots_ / n;
        state.counters["alien_shots"] = alien_shots_ / n;
        state.counters["particles"] = particles_ / n;
        state.counters["ship"] = ships_ / n;
        state.counters["aliens_min"] = static_cast<double>(aliens_min_);
    }

  private:
    long frames_ = 0;
    double sprites_ = 0;
    double shots_ = 0;
    double alien_shots_ = 0;
    double particles_ = 0;
    double ships_ = 0;
    std::size_t aliens_min_ = 55;
};

kit::KeyState keys(std::initializer_list<Key> held) {
    kit::KeyState k;
    for (Key key : held) {
        k.set(key, true);
    }
    return k;
}

// The cannon sweeps one way for a second, then back.
kit::KeyState sweep(long frame) {
    return (frame / 60) % 2 == 0 ? keys({Key::Left}) : keys({Key::Right});
}

int lowest_alien(const Game& game) {
    int bottom = 0;
    for (const auto& alien : game.aliens.view()) {
        bottom = std::max(bottom, alien->rect.bottom());
    }
    return bottom;
}

void start_game(Game& game) {
    const std::array<Event, 1> space{Event::key_down(Key::Space)};
    game.state = quarnex::STATE_START;
    game.step(space);
}

void BM_Floor(benchmark::State& state) {
    kit::Platform platform("bench", "org.quarnex.Quarnex", quarnex::SCREEN_WIDTH,
                           quarnex::SCREEN_HEIGHT);
    kit::Surface frame(quarnex::SCREEN_WIDTH, quarnex::SCREEN_HEIGHT);
    FrameTimes times(state, "BM_Floor");
    for (auto _ : state) {
        times.start();
        frame.fill(quarnex::BLACK);
        platform.present(frame);
        times.presented();
    }
}

void BM_TitleFrame(benchmark::State& state) {
    FrameTimes times(state, "BM_TitleFrame");
    Game game{{.seed = kSeed, .part_done = times.hook()}};
    game.high_score = 4810;
    for (auto _ : state) {
        times.start();
        game.step();
    }
}

void BM_ResultsFrame(benchmark::State& state) {
    FrameTimes times(state, "BM_ResultsFrame");
    Game game{{.seed = kSeed, .part_done = times.hook()}};
    game.state = quarnex::STATE_GAMEOVER;
    game.score = 4810;
    game.wave = 4;
    game.ufos_destroyed = 2;
    game.total_hits = 131;
    game.total_shots = 197;
    for (auto _ : state) {
        times.start();
        game.step();
    }
}

// Wave 1, all 55 aliens marching, the cannon sweeping and firing every 5
// frames. Every 15 frames the shots still in flight are taken away, before
// any can climb to the formation, and the lives topped up, so the formation
// stays whole and the game never ends; the march goes on undisturbed until
// the formation has come down within their reach, and then starts afresh.
void BM_PlayingWave1(benchmark::State& state) {
    FrameTimes times(state, "BM_PlayingWave1");
    Game game{{.seed = kSeed, .part_done = times.hook()}};
    start_game(game);
    const std::array<Event, 1> fire{Event::key_down(Key::Space)};
    long frame = 0;
    Tally tally;
    for (auto _ : state) {
        const long k = frame % 15;
        if (k == 0 && frame > 0) {
            state.PauseTiming();
            for (const auto& b : game.player_bullets.sprites()) {
                b->kill();
            }
            game.lives = quarnex::STARTING_LIVES;
            if (game.state != quarnex::STATE_PLAYING || game.aliens.size() != 55 ||
                lowest_alien(game) >= 330) {
                start_game(game);
            }
            state.ResumeTiming();
        }
        game.set_held_keys(sweep(frame));
        const std::span<const Event> events =
            k % 5 == 0 ? std::span<const Event>(fire) : std::span<const Event>();
        times.start();
        game.step(events);
        tally.add(game);
        ++frame;
    }
    tally.publish(state);
}

// Wave 14 at its busiest: a spread of fifteen shots climbing toward the
// formation, five bursts of particles, the mystery ship mid-crossing and
// alien shots falling. The scene is laid anew every 10 frames.
void lay_busy_scene(Game& game) {
    const int move_timer = game.move_timer;
    if (game.state != quarnex::STATE_PLAYING || game.wave != 14 || game.aliens.size() < 45) {
        game.state = quarnex::STATE_PLAYING;
        game.wave = 14;
        game.reset_level();
        game.move_timer = move_timer;  // keep the march beating at its pace
    }
    game.lives = quarnex::STARTING_LIVES;
    for (const auto& b : game.player_bullets.sprites()) {
        b->kill();
    }
    for (const auto& b : game.alien_bullets.sprites()) {
        b->kill();
    }
    for (const auto& p : game.particles.sprites()) {
        p->kill();
    }
    game.player->rect.set_centerx(quarnex::SCREEN_WIDTH / 2);
    game.player->multi_shot_timer = quarnex::Player::MULTI_SHOT_FRAMES;
    // Five presses, spaced as if fired on consecutive beats of the climb.
    for (int press = 0; press < 5; ++press) {
        const std::size_t before = game.player_bullets.size();
        game.fire_shot();
        const auto bullets = game.player_bullets.sprites();
        for (std::size_t i = before; i < bullets.size(); ++i) {
            bullets[i]->rect.y -= 24 * press;
        }
    }
    const std::array<kit::Color, 5> colors{quarnex::PURPLE, quarnex::BLUE, quarnex::WHITE,
                                           quarnex::RED, quarnex::GREEN};
    for (int i = 0; i < 5; ++i) {
        game.explode(160 + 120 * i, 250 + 30 * (i % 2), colors[static_cast<std::size_t>(i)]);
    }
    if (game.ufo_group.empty()) {
        auto ship = std::make_shared<quarnex::MysteryShip>(game.rng());
        ship->rect.x = 300;
        game.ufo_group.add(ship);
        game.all_sprites.add(ship);
    }
    for (int i = 0; i < 8; ++i) {
        auto shot =
            std::make_shared<quarnex::Bullet>(110 + 80 * i, 300 + 25 * i, 8.0, quarnex::RED);
        game.alien_bullets.add(shot);
        game.all_sprites.add(shot);
    }
}

void BM_BusyFrame(benchmark::State& state) {
    FrameTimes times(state, "BM_BusyFrame");
    Game game{{.seed = kSeed, .part_done = times.hook()}};
    start_game(game);
    lay_busy_scene(game);
    long frame = 0;
    Tally tally;
    for (auto _ : state) {
        if (frame % 10 == 0 && frame > 0) {
            state.PauseTiming();
            lay_busy_scene(game);
            state.ResumeTiming();
        }
        game.set_held_keys(sweep(frame));
        times.start();
        game.step();
        tally.add(game);
        ++frame;
    }
    tally.publish(state);
}

constexpr double kMinTime = 2.0;

}  // namespace

BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond)->MinTime(kMinTime);
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond)->MinTime(kMinTime);
BENCHMARK(BM_ResultsFrame)->Unit(benchmark::kMicrosecond)->MinTime(kMinTime);
BENCHMARK(BM_PlayingWave1)->Unit(benchmark::kMicrosecond)->MinTime(kMinTime);
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond)->MinTime(kMinTime);

}  // namespace bench
