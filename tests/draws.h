#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <random>

// The game's generator replayed outside the game: the same engine from the same
// seed, with the two kinds of draw written out from their definitions (a float
// from the top 53 bits; an integer as the remainder over the range, rejecting
// the short last span). A test reads from it what each draw of a frame will
// give before the game makes it, in the order the rules draw.
class Draws {
  public:
    explicit Draws(std::uint64_t seed) : engine_(seed) {}

    // A float in [0, 1).
    double chance() { return static_cast<double>(engine_() >> 11) / 9007199254740992.0; }

    // A uniform index below n; a list of one takes no draw.
    int pick(int n) {
        if (n <= 1)
            return 0;
        const std::uint64_t span = static_cast<std::uint64_t>(n);
        const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t v = engine_();
        while (v >= max - max % span)
            v = engine_();
        return static_cast<int>(v % span);
    }

    // One explosion: 15 particles, each drawing a size, two speeds and a lifetime.
    void explosion() { engine_.discard(15 * 4); }

  private:
    std::mt19937_64 engine_;
};

// The first seed from 1 on whose draws satisfy the test.
inline std::uint64_t seed_where(const std::function<bool(Draws&)>& test) {
    for (std::uint64_t s = 1;; ++s) {
        Draws d(s);
        if (test(d))
            return s;
    }
}

// Whether a draw lies in [low, high).
inline bool within(double draw, double low, double high) {
    return draw >= low && draw < high;
}
