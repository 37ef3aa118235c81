#include "kit/random.h"

namespace kit {

Random::Random() {
    std::random_device device;
    std::seed_seq seq{device(), device(), device(), device()};
    engine_.seed(seq);
}

double Random::random() {
    // 53 random bits give every double in [0, 1) on a uniform grid.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

int Random::randint(int a, int b) {
    if (b <= a) {
        return a;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(b - a) + 1;
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t v = engine_();
    while (v >= limit) {
        v = engine_();
    }
    return a + static_cast<int>(v % span);
}

}  // namespace kit
