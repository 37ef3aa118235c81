/*
 * An 8-bit RGBA colour value, opaque black by default; equality compares alpha as well as the
 * colour channels.
 */
#pragma once

#include <cstdint>

namespace kit {

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Color with_alpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace kit
