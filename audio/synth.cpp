/*
 * Computes each effect from a formula over the sample index and packs samples into an in-memory
 * WAV image. make_samples picks the formula, and render evaluates it once per index in rising
 * order. wav_image works on its own from any samples: its helpers only append bytes, so the order
 * of the calls is the layout of the header. The one state that outlives a call is the caller's
 * generator, which the explosion advances.
 */
#include "audio/synth.h"

#include <cmath>
#include <string_view>

namespace quarnex::synth {
namespace {

// Every value is worked out left to right in doubles and then truncated toward
// zero; all of them stay well inside 16 bits, so no clamping is needed.
template <class Value>
Samples render(int n, Value value) {
    Samples out;
    out.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        out.push_back(static_cast<std::int16_t>(value(static_cast<double>(k))));
    }
    return out;
}

void put_u16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Low half first, so 44100 (0xAC44) becomes the bytes 44 AC 00 00.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

void put_tag(std::vector<std::uint8_t>& out, std::string_view tag) {
    for (char c : tag) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
}

}  // namespace

// The pitch starts near 1050 Hz, falls to zero at sample 5000 and climbs again while the volume
// fades out.
Samples laser() {
    return render(8000, [](double i) {
        return std::sin(i * (0.15 - i * 0.000015)) * 10000.0 * (1.0 - i / 8000.0);
    });
}

// Maps each draw from 0..1 to -1..1 before fading it. The generator is captured by reference, so
// the caller's sequence moves on by 15000 draws.
Samples explosion(kit::Random& rng) {
    return render(15000, [&rng](double i) {
        const double r = rng.random();
        return (r * 2.0 - 1.0) * 8000.0 * (1.0 - i / 15000.0);
    });
}

// The phase grows with the square of i, so the pitch rises from about 350 Hz to about 2035 Hz.
Samples powerup() {
    return render(12000, [](double i) {
        return std::sin(i * (0.05 + i * 0.00001)) * 8000.0 * (1.0 - i / 12000.0);
    });
}

Samples alien_laser() {
    return render(3000, [](double i) { return std::sin(i * 0.8) * 6000.0 * (1.0 - i / 3000.0); });
}

// The inner sine is multiplied by i as well, so the pitch swings wider as the sound goes on.
Samples ufo() {
    // No envelope: the warble keeps its full amplitude to the last sample.
    return render(
        25000, [](double i) { return std::sin(i * (0.08 + std::sin(i * 0.01) * 0.03)) * 6000.0; });
}

Samples make_samples(Sound sound, kit::Random& rng) {
    switch (sound) {
        case Sound::Laser:
            return laser();
        case Sound::Explosion:
            return explosion(rng);
        case Sound::Powerup:
            return powerup();
        case Sound::AlienLaser:
            return alien_laser();
        case Sound::Ufo:
            return ufo();
    }
    return {};
}

std::vector<std::uint8_t> wav_image(std::span<const std::int16_t> samples) {
    constexpr std::uint32_t channels = 1;
    constexpr std::uint32_t bits = 16;
    constexpr std::uint32_t block_align = channels * bits / 8;
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * block_align);

    std::vector<std::uint8_t> out;
    out.reserve(WAV_HEADER_BYTES + data_bytes);
    put_tag(out, "RIFF");
    // 36 is the 44-byte header less the tag and this field: 100 samples give 200 data bytes and a
    // value of 236.
    put_u32(out, 36 + data_bytes);  // everything after this field
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, 16);  // size of a plain PCM format chunk
    put_u16(out, 1);   // PCM
    put_u16(out, channels);
    put_u32(out, SAMPLE_RATE);
    put_u32(out, SAMPLE_RATE * block_align);
    put_u16(out, block_align);
    put_u16(out, bits);
    put_tag(out, "data");
    put_u32(out, data_bytes);
    for (std::int16_t s : samples) {
        // The cast keeps the two's complement bits: -2 becomes 0xFFFE, written as FE FF.
        put_u16(out, static_cast<std::uint16_t>(s));
    }
    return out;
}

}  // namespace quarnex::synth
