#pragma once

#include <cstdint>
#include <random>
#include <span>

namespace kit {

// The program's one uniform generator. The game seeds it unpredictably; tests
// seed it to replay a run exactly.
class Random {
  public:
    Random();  // unpredictable seed
    explicit Random(std::uint64_t seed) : engine_(seed) {}

    void seed(std::uint64_t s) { engine_.seed(s); }
    // Float in [0, 1).
    double random();
    // Integer in [a, b], both ends included.
    int randint(int a, int b);
    // Float in [a, b].
    double uniform(double a, double b) { return a + (b - a) * random(); }

    template <class T>
    const T& choice(std::span<const T> items) {
        return items[static_cast<std::size_t>(randint(0, static_cast<int>(items.size()) - 1))];
    }

  private:
    std::mt19937_64 engine_;
};

}  // namespace kit
