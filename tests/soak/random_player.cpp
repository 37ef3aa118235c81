/*
 * Plays the game with random input, producing one frame's events and held keys for each call of
 * next(). A random mood sets the style of play and lasts a random number of frames, while a
 * serious game overrides it with the strongest style. held_ carries the keyboard from frame to
 * frame: press() and release() change it along with the events, and it is copied into the result
 * last. The random draws come from one seeded generator, so adding, removing or reordering a draw
 * changes everything played after it.
 */
#include "tests/soak/soak_driver.h"

#include <algorithm>

namespace quarnex::soak {

namespace {
// By wave 15 the formation starts at its lowest, the shots fall at their top
// speed, the march keeps its shortest base interval, and a thinned formation
// fires at the capped chance.
constexpr int LAST_SERIOUS_WAVE = 15;
}  // namespace

RandomPlayer::RandomPlayer(std::uint64_t seed) : rng_(seed) {}

// Gives 0 to n - 1, since the distribution includes both of its bounds; n must be at least 1.
int RandomPlayer::below(int n) {
    return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(rng_));
}

bool RandomPlayer::chance(double p) {
    return std::bernoulli_distribution(p)(rng_);
}

// Adds the event even if the key is already down. A press followed by a release in the same frame
// makes a tap: both events are sent, but held_ ends with the key up.
void RandomPlayer::press(FrameInput& in, kit::Key key) {
    in.events.push_back(kit::Event::key_down(key));
    held_.set(key, true);
}

void RandomPlayer::release(FrameInput& in, kit::Key key) {
    in.events.push_back(kit::Event::key_up(key));
    held_.set(key, false);
}

// Leaves held_ alone, so these events may contradict the held keys. Of ten rolls, one gives a
// blank event, three a key up, one a key down with its flag set and five a plain key down.
kit::Event RandomPlayer::random_event() {
    constexpr kit::Key keys[] = {kit::Key::Unknown, kit::Key::Left, kit::Key::Right,
                                 kit::Key::Space,   kit::Key::Q,    kit::Key::R};
    const kit::Key key = keys[below(6)];
    switch (below(10)) {
        case 0:
            return kit::Event{};  // mouse, window and other events
        case 1:
        case 2:
        case 3:
            return kit::Event::key_up(key);
        case 4:
            return kit::Event::key_down(key, true);
        default:
            return kit::Event::key_down(key);
    }
}

// Negative steers left, positive right, and zero lets go of both: for zero, `other` is Left and
// `want` is Right, and each is released if held. The opposite key goes up first, so the two arrows
// are never both down afterwards.
void RandomPlayer::steer(FrameInput& in, int direction) {
    const kit::Key want = direction < 0 ? kit::Key::Left : kit::Key::Right;
    const kit::Key other = direction < 0 ? kit::Key::Right : kit::Key::Left;
    if (held_.held(other))
        release(in, other);
    if (direction == 0) {
        if (held_.held(want))
            release(in, want);
    } else if (!held_.held(want)) {
        press(in, want);
    }
}

// careful_move() decides where to go and whether to fire. The chance is drawn only when it wants
// to fire, so fire_chance thins out those shots and never adds any.
void RandomPlayer::play_carefully(FrameInput& in, const Game& game, CarefulStyle style,
                                  double fire_chance) {
    const CarefulMove move = careful_move(game, style);
    steer(in, move.direction);
    if (move.fire && chance(fire_chance)) {
        press(in, kit::Key::Space);
        release(in, kit::Key::Space);
    }
}

void RandomPlayer::choose_mood() {
    // The thresholds are cumulative, so a mood's share is the gap to the one before. A roll of 62
    // falls between 55 and 65, which gives Dodge for 2000 to 9999 frames.
    const int roll = below(100);
    if (roll < 15) {
        mood_ = Mood::Idle;
        mood_frames_ = 200 + below(1500);
    } else if (roll < 30) {
        mood_ = Mood::Roam;
        mood_frames_ = 300 + below(3000);
    } else if (roll < 45) {
        mood_ = Mood::Aim;
        mood_frames_ = 300 + below(3000);
    } else if (roll < 55) {
        mood_ = Mood::Ace;
        mood_frames_ = 2000 + below(10000);
    } else if (roll < 65) {
        mood_ = Mood::Dodge;
        mood_frames_ = 2000 + below(8000);
    } else if (roll < 75) {
        mood_ = Mood::Mash;
        mood_frames_ = 30 + below(300);
    } else if (roll < 90) {
        mood_ = Mood::Noise;
        mood_frames_ = 50 + below(500);
    } else {
        mood_ = Mood::Edge;
        mood_frames_ = 100 + below(400);
    }
}

FrameInput RandomPlayer::next(const Game& game) {
    FrameInput in;
    if (game.state == STATE_PLAYING && !was_playing_) {
        // Some games are played as well as the player can, to see the late
        // waves; past them, moods take over, so that the game ends some day.
        serious_ = chance(0.5);
    }
    // Once the wave passes the limit this turns false and stays so until another game begins,
    // because the draw above happens only on entering play.
    serious_ = serious_ && game.wave <= LAST_SERIOUS_WAVE;
    was_playing_ = game.state == STATE_PLAYING;
    // The mood's time does not run during a serious game, as the countdown is not reached while
    // serious_ is true.
    if (!serious_ && --mood_frames_ <= 0) {
        choose_mood();
        // A new mood starts from a clean keyboard, mostly.
        for (kit::Key k : {kit::Key::Left, kit::Key::Right, kit::Key::Space}) {
            // One time in five a held key is carried over into the new mood.
            if (held_.held(k) && chance(0.8))
                release(in, k);
        }
    }
    switch (game.state) {
        case STATE_START:
            // Waits up to 89 frames between taps, so that the title screen is also seen for a
            // while.
            if (--wait_ <= 0) {
                press(in, kit::Key::Space);
                release(in, kit::Key::Space);
                wait_ = below(90);
            }
            break;
        case STATE_GAMEOVER:
            if (--wait_ <= 0) {
                if (chance(0.2))
                    press(in, kit::Key::Space);  // does nothing here
                press(in, kit::Key::R);
                release(in, kit::Key::R);
                // Both taps go into the same frame's events, R first, so the game has to handle
                // two changes of screen in one frame.
                if (chance(0.3)) {  // straight through the title into a new game
                    press(in, kit::Key::Space);
                    release(in, kit::Key::Space);
                }
                wait_ = below(90);
            }
            break;
        case STATE_PLAYING:
            switch (serious_ ? Mood::Ace : mood_) {
                case Mood::Idle:
                    for (kit::Key k : {kit::Key::Left, kit::Key::Right}) {
                        if (held_.held(k))
                            release(in, k);
                    }
                    break;
                case Mood::Roam:
                    if (chance(0.04)) {
                        // Gives -1, 0 or 1 with equal chance: left, stop or right.
                        steer(in, below(3) - 1);
                    }
                    if (chance(0.08)) {
                        press(in, kit::Key::Space);
                        release(in, kit::Key::Space);
                    }
                    break;
                case Mood::Aim:
                    play_carefully(in, game, {.aim = true, .dodge = false}, 0.3);
                    break;
                case Mood::Dodge:
                    play_carefully(in, game, {.aim = false, .dodge = true}, 0.0);
                    break;
                case Mood::Ace:
                    play_carefully(in, game, {.aim = true, .dodge = true}, 1.0);
                    break;
                case Mood::Mash:
                    // A held Space is let go half the time and otherwise repeated, so a hold lasts
                    // two frames on average before the next press can follow.
                    if (held_.held(kit::Key::Space)) {
                        if (chance(0.5)) {
                            release(in, kit::Key::Space);
                        } else {
                            in.events.push_back(kit::Event::key_down(kit::Key::Space, true));
                        }
                    } else {
                        press(in, kit::Key::Space);
                    }
                    if (chance(0.1)) {
                        const kit::Key k = chance(0.5) ? kit::Key::Left : kit::Key::Right;
                        // Flips one arrow without regard to the other, so both may be down
                        // together, which steer() would not allow.
                        held_.held(k) ? release(in, k) : press(in, k);
                    }
                    break;
                case Mood::Noise:
                    for (int n = below(9); n > 0; --n) {
                        in.events.push_back(random_event());
                    }
                    // Changes the held state without sending an event, so the game also meets held
                    // keys that no event announced.
                    if (chance(0.1))
                        held_.set(kit::Key::Left, chance(0.5));
                    if (chance(0.1))
                        held_.set(kit::Key::Right, chance(0.5));
                    break;
                case Mood::Edge:
                    // Picks a direction only when neither arrow is down, then keeps to it, which
                    // drives the cannon to the border and holds it there.
                    if (!held_.held(kit::Key::Left) && !held_.held(kit::Key::Right)) {
                        press(in, chance(0.5) ? kit::Key::Left : kit::Key::Right);
                    }
                    for (kit::Key k : {kit::Key::Left, kit::Key::Right}) {
                        if (held_.held(k))
                            in.events.push_back(kit::Event::key_down(k, true));
                    }
                    if (chance(0.03)) {
                        press(in, kit::Key::Space);
                        release(in, kit::Key::Space);
                    }
                    break;
            }
            break;
    }
    // Whatever the screen: stray events, ignored quit requests and Q presses,
    // and now and then a flood of thousands of events in one frame.
    if (chance(0.02))
        in.events.push_back(random_event());
    if (chance(0.0005))
        in.events.push_back(kit::Event::quit());
    if (chance(0.0005))
        press(in, kit::Key::Q);
    if (chance(0.0003)) {
        // Sends 1000 to 4999 events.
        for (int n = 1000 + below(4000); n > 0; --n) {
            in.events.push_back(random_event());
        }
    }
    // Copied after the last press or release, so the result shows the keyboard as it stands at the
    // end of the frame.
    in.held = held_;
    return in;
}

}  // namespace quarnex::soak
