// libFuzzer target: the input bytes become a run of frames with events and held
// keys, played on a fresh game and checked after every frame like the soak.
//
// Layout: one byte picks the game's seed; then each step starts with an op byte
// whose two low bits are the held arrows (Left, Right) and whose top three bits
// choose what follows:
//   0-3  a frame with as many events as bits 2-4 say (0 to 7), one byte each
//   4    a frame with a flood of one event repeated 256 to 4096 times: an
//        event byte, then a byte whose low four bits give the 256s
//   5-7  1 to 256 frames with no events (lets the aliens march and shoot): a
//        byte for the count less one
// An event byte: bits 0-1 the type (other, key-down, key-up, quit), bits 2-4 the
// key (modulo the six the game tells apart), bit 7 auto-repeat.

#include <cstdio>
#include <cstdlib>

#include "tests/soak/soak_driver.h"

namespace {

// Each frame is drawn in full; more than this per input only slows the search.
constexpr long MAX_FRAMES = 3000;

// Reads the input front to back; past the end every byte is 0.
class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    std::uint8_t next() { return empty() ? 0 : data_[pos_++]; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

kit::Event event_from(std::uint8_t b) {
    constexpr kit::Key keys[] = {kit::Key::Unknown, kit::Key::Left, kit::Key::Right,
                                 kit::Key::Space,   kit::Key::Q,    kit::Key::R};
    const kit::Key key = keys[((b >> 2) & 7) % 6];
    switch (b & 3) {
        case 1:
            return kit::Event::key_down(key, (b & 0x80) != 0);
        case 2:
            return kit::Event::key_up(key);
        case 3:
            return kit::Event::quit();
        default:
            return kit::Event{};
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    quarnex::Game game({.seed = bytes.next()});
    quarnex::soak::InvariantChecker checker(game);
    // Looking at every picture makes a sanitized frame several times dearer;
    // every eighth keeps the pictures watched while the search tries many more
    // inputs.
    checker.check_pictures_every(8);
    long frames = 0;
    while (!bytes.empty() && frames < MAX_FRAMES) {
        const std::uint8_t op = bytes.next();
        quarnex::soak::FrameInput input;
        input.held.set(kit::Key::Left, (op & 1) != 0);
        input.held.set(kit::Key::Right, (op & 2) != 0);
        int repeat = 1;
        const int kind = op >> 5;
        if (kind < 4) {
            for (int n = (op >> 2) & 7; n > 0 && !bytes.empty(); --n) {
                input.events.push_back(event_from(bytes.next()));
            }
        } else if (kind == 4) {
            const kit::Event e = event_from(bytes.next());
            input.events.assign(256 * (1 + (bytes.next() & 15)), e);
        } else {
            repeat = 1 + bytes.next();
        }
        for (int r = 0; r < repeat && frames < MAX_FRAMES; ++r) {
            game.set_held_keys(input.held);
            game.step(input.events);
            ++frames;
            if (const auto failure = checker.check(game, input)) {
                std::fprintf(stderr, "invariant broken at frame %ld: %s\n", frames,
                             failure->c_str());
                std::abort();
            }
            input.events.clear();
        }
    }
    return 0;
}
