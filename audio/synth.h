#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "kit/random.h"

// The five effects as plain sample arrays and the WAV image they are handed to
// the mixer in. Nothing here touches the audio device, so it can be checked
// sample by sample.
namespace quarnex::synth {

inline constexpr int SAMPLE_RATE = 44100;
inline constexpr int WAV_HEADER_BYTES = 44;

// In the order they are built at start; "explosion" draws from the generator,
// so building them in another order would change every later draw.
inline constexpr std::array<std::string_view, 5> SOUND_KEYS = {"laser", "explosion", "powerup",
                                                               "alien_laser", "ufo"};

using Samples = std::vector<std::int16_t>;

Samples laser();
// White noise, one draw of rng per sample in sample order.
Samples explosion(kit::Random& rng);
Samples powerup();
Samples alien_laser();
Samples ufo();

// The samples of the effect named by key; empty for an unknown key. Only
// "explosion" uses rng.
Samples make_samples(std::string_view key, kit::Random& rng);

// A 16-bit PCM mono WAV image at SAMPLE_RATE: the 44-byte header, then the
// samples little-endian.
std::vector<std::uint8_t> wav_image(std::span<const std::int16_t> samples);

}  // namespace quarnex::synth
