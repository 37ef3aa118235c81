#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "audio/sound.h"
#include "kit/random.h"

// The five effects as plain sample arrays and the WAV image they are handed to
// the mixer in. Nothing here touches the audio device, so it can be checked
// sample by sample.
namespace quarnex::synth {

inline constexpr int SAMPLE_RATE = 44100;
inline constexpr int WAV_HEADER_BYTES = 44;

using Samples = std::vector<std::int16_t>;

Samples laser();
// White noise, one draw of rng per sample in sample order.
Samples explosion(kit::Random& rng);
Samples powerup();
Samples alien_laser();
Samples ufo();

// The samples of the effect; only the explosion uses rng.
Samples make_samples(Sound sound, kit::Random& rng);

// A 16-bit PCM mono WAV image at SAMPLE_RATE: the 44-byte header, then the
// samples little-endian.
std::vector<std::uint8_t> wav_image(std::span<const std::int16_t> samples);

}  // namespace quarnex::synth
