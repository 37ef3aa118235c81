#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "audio/sound_manager.h"
#include "audio/synth.h"

using namespace quarnex;

namespace {

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::string tag(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

}  // namespace

// ---------------------------------------------------------------------------
// Synthesis, without a device.

TEST(Synth, TonesMatchTheirKnownSamples) {
    struct Case {
        Sound sound;
        std::size_t n;
        std::vector<int> first;  // leading samples
        std::vector<int> last;   // trailing samples, empty when not fixed
        int peak;                // largest magnitude
        int peak_at;             // where it is first reached, -1 when not fixed
        // Samples along the way, worked out apart from the game, where a small
        // error in a chirp's rate has had time to grow.
        std::vector<std::pair<int, int>> along;
    };
    const Case cases[] = {
        {Sound::Laser,
         8000,
         {0, 1494, 2953, 4346, 5641, 6809, 7824, 8662},
         {4, 3, 2, 1},
         9961,
         10,
         {{1000, 773}, {2500, -6854}, {5000, -3423}, {7000, 931}}},
        {Sound::Powerup,
         12000,
         {0, 399, 798, 1195, 1590, 1980, 2365, 2745},
         {0, 0, 0, 0},
         7978,
         31,
         {{1000, -2235}, {3000, 5672}, {6000, 1049}, {9000, -439}}},
        {Sound::AlienLaser,
         3000,
         {0, 4302, 5993, 4048, -349, -4533, -5965, -3778},
         {1, -3, -3, -1},
         5993,
         2,
         {{500, -4254}, {1500, -264}, {2500, 930}}},
        {Sound::Ufo,
         25000,
         {0, 481, 963, 1441, 1914, 2377, 2827, 3261},
         {},
         5999,
         -1,
         {{1000, 4497}, {5000, 3580}, {12000, 2043}, {24999, 5288}}},
    };
    kit::Random rng(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sound " << index_of(c.sound));
        const synth::Samples s = synth::make_samples(c.sound, rng);
        ASSERT_EQ(s.size(), c.n);
        EXPECT_EQ(std::vector<int>(s.begin(), s.begin() + 8), c.first);
        if (!c.last.empty()) {
            EXPECT_EQ(std::vector<int>(s.end() - 4, s.end()), c.last);
        }
        const auto peak = std::max_element(s.begin(), s.end(),
                                           [](int a, int b) { return std::abs(a) < std::abs(b); });
        EXPECT_EQ(std::abs(*peak), c.peak);
        if (c.peak_at >= 0) {
            EXPECT_EQ(peak - s.begin(), c.peak_at);
        }
        for (const auto& [i, value] : c.along) {
            EXPECT_EQ(s[static_cast<std::size_t>(i)], value) << "sample " << i;
        }
    }
    // The tones never touch the generator.
    kit::Random fresh(1);
    EXPECT_EQ(rng.random(), fresh.random());
}

TEST(Synth, UfoKeepsItsFullAmplitudeToTheEnd) {
    const synth::Samples s = synth::ufo();
    const auto tail = std::max_element(s.end() - 1000, s.end(),
                                       [](int a, int b) { return std::abs(a) < std::abs(b); });
    EXPECT_GT(std::abs(*tail), 5000);
}

TEST(Synth, ExplosionIsFadingNoiseDrawnOncePerSampleInOrder) {
    kit::Random rng(99);
    const synth::Samples s = synth::explosion(rng);
    ASSERT_EQ(s.size(), 15000u);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double bound = 8000.0 * (1.0 - static_cast<double>(i) / 15000.0);
        ASSERT_LE(std::abs(s[i]), bound) << "sample " << i;
    }
    EXPECT_EQ(s.back(), 0);

    // Sample i comes from the i-th draw, with one draw spent per sample:
    // (r x 2 - 1) x 8000 x (1 - i / 15000) in that order, truncated toward zero.
    kit::Random replay(99);
    for (int i = 0; i < 15000; ++i) {
        const double r = replay.random();
        const auto want = static_cast<int>((r * 2 - 1) * 8000 * (1 - i / 15000.0));
        ASSERT_EQ(s[i], want) << "sample " << i;
    }
    EXPECT_EQ(rng.random(), replay.random());

    // Real noise: both signs, loud near the start, and another seed gives another recording.
    const auto head = std::vector<std::int16_t>(s.begin(), s.begin() + 1000);
    EXPECT_GT(*std::max_element(head.begin(), head.end()), 6000);
    EXPECT_LT(*std::min_element(head.begin(), head.end()), -6000);
    kit::Random other(100);
    EXPECT_NE(synth::explosion(other), s);
}

TEST(Synth, WavImagesAreStandardMonoPcm) {
    kit::Random rng(3);
    const std::size_t sizes[] = {8000, 15000, 12000, 3000, 25000};
    std::size_t total = 0;
    for (std::size_t k = 0; k < ALL_SOUNDS.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "sound " << k);
        const synth::Samples s = synth::make_samples(ALL_SOUNDS[k], rng);
        ASSERT_EQ(s.size(), sizes[k]);
        total += s.size();
        const std::vector<std::uint8_t> wav = synth::wav_image(s);
        const std::uint32_t data_bytes = static_cast<std::uint32_t>(2 * s.size());
        ASSERT_EQ(wav.size(), 44 + data_bytes);
        EXPECT_EQ(tag(wav, 0), "RIFF");
        EXPECT_EQ(le32(wav, 4), 36 + data_bytes);
        EXPECT_EQ(tag(wav, 8), "WAVE");
        EXPECT_EQ(tag(wav, 12), "fmt ");
        EXPECT_EQ(le32(wav, 16), 16u);
        EXPECT_EQ(le16(wav, 20), 1);  // PCM
        EXPECT_EQ(le16(wav, 22), 1);  // mono
        EXPECT_EQ(le32(wav, 24), 44100u);
        EXPECT_EQ(le32(wav, 28), 88200u);
        EXPECT_EQ(le16(wav, 32), 2);
        EXPECT_EQ(le16(wav, 34), 16);
        EXPECT_EQ(tag(wav, 36), "data");
        EXPECT_EQ(le32(wav, 40), data_bytes);
        for (std::size_t i = 0; i < s.size(); ++i) {
            ASSERT_EQ(static_cast<std::int16_t>(le16(wav, 44 + 2 * i)), s[i]) << "sample " << i;
        }

        // And SDL's own reader takes it as what it claims to be.
        SDL_AudioSpec wav_format{};
        Uint8* buf = nullptr;
        Uint32 len = 0;
        ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1,
                                 &wav_format, &buf, &len),
                  nullptr)
            << SDL_GetError();
        EXPECT_EQ(wav_format.freq, 44100);
        EXPECT_EQ(wav_format.format, AUDIO_S16LSB);
        EXPECT_EQ(wav_format.channels, 1);
        EXPECT_EQ(len, data_bytes);
        SDL_FreeWAV(buf);
    }
    EXPECT_EQ(total, 63000u);
}

// ---------------------------------------------------------------------------
// The manager on SDL's dummy sound card (selected by the test runner).

namespace {

class SoundManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Some SDL builds lack the dummy driver; then there is no device to test against.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            GTEST_SKIP() << "no audio driver: " << SDL_GetError();
        }
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        const SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        const std::string reason = SDL_GetError();
        if (probe != 0) {
            SDL_CloseAudioDevice(probe);
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (probe == 0) {
            GTEST_SKIP() << "no audio device: " << reason;
        }
    }

    // Stops the output device so that no playing effect can run out while a
    // test counts channels.
    static void freeze_output() {
        int paused = 0;
        for (SDL_AudioDeviceID id = 1; id < 64; ++id) {
            if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) {
                SDL_PauseAudioDevice(id, 1);
                ++paused;
            }
        }
        ASSERT_EQ(paused, 1);
    }
};

}  // namespace

TEST_F(SoundManagerTest, LoadsEveryEffectQuietlyAndReleasesTheDevice) {
    {
        kit::Random rng(7);
        testing::internal::CaptureStdout();
        SoundManager sounds(rng);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_TRUE(sounds.enabled());

        int freq = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
        ASSERT_EQ(freq, 44100);
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(channels, 1);
        EXPECT_EQ(Mix_AllocateChannels(-1), 8);

        // The chunks hold exactly the synthesized samples; the noise came from
        // the generator that was passed in, which spent one draw per sample.
        kit::Random replay(7);
        for (Sound sound : ALL_SOUNDS) {
            SCOPED_TRACE(testing::Message() << "sound " << index_of(sound));
            const synth::Samples expected = synth::make_samples(sound, replay);
            const Mix_Chunk* chunk = sounds.chunk(sound);
            ASSERT_NE(chunk, nullptr);
            ASSERT_EQ(chunk->alen, 2 * expected.size());
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(),
                                   reinterpret_cast<const std::int16_t*>(chunk->abuf)));
            EXPECT_EQ(chunk->volume, MIX_MAX_VOLUME);
        }
        EXPECT_EQ(rng.random(), replay.random());
    }
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    // The device can be had again afterwards.
    kit::Random rng(8);
    SoundManager again(rng);
    EXPECT_TRUE(again.enabled());
}

TEST_F(SoundManagerTest, TakesTheFirstFreeChannelAndDropsRequestsWhenAllAreBusy) {
    kit::Random rng(1);
    SoundManager sounds(rng);
    ASSERT_TRUE(sounds.enabled());
    freeze_output();
    const Mix_Chunk* ufo = sounds.chunk(Sound::Ufo);
    const Mix_Chunk* laser = sounds.chunk(Sound::Laser);

    EXPECT_EQ(Mix_Playing(-1), 0);
    for (int k = 0; k < 8; ++k) {
        sounds.play(Sound::Ufo);
        EXPECT_EQ(Mix_Playing(k), 1) << "channel " << k;
        EXPECT_EQ(Mix_GetChunk(k), ufo) << "channel " << k;
    }
    sounds.play(Sound::Laser);  // a ninth: nowhere to go
    EXPECT_EQ(Mix_Playing(-1), 8);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(Mix_GetChunk(k), ufo) << "channel " << k;
    }

    Mix_HaltChannel(3);
    EXPECT_EQ(Mix_Playing(-1), 7);
    sounds.play(Sound::Laser);
    EXPECT_EQ(Mix_Playing(-1), 8);
    EXPECT_EQ(Mix_GetChunk(3), laser);
    EXPECT_EQ(sounds.requests(Sound::Laser), 2);
    EXPECT_EQ(sounds.requests(Sound::Ufo), 8);
}

// The mixer's output buffer is 1,024 sample frames, 23 ms at 44,100 Hz: a
// shot is heard within two frames of its key. The mixer hands each buffer it
// fills to its post-mix hook: 2,048 bytes of one channel of 16-bit samples.
TEST_F(SoundManagerTest, MixesInBuffersOfOneThousandAndTwentyFourFrames) {
    static std::atomic<int> mixed_bytes = 0;
    mixed_bytes = 0;
    kit::Random rng(3);
    SoundManager sounds(rng);
    ASSERT_TRUE(sounds.enabled());
    Mix_SetPostMix([](void*, Uint8*, int len) { mixed_bytes = len; }, nullptr);
    // The device mixes on its own thread; this only waits for its first buffer.
    for (int waited = 0; mixed_bytes == 0 && waited < 60'000; ++waited) {
        SDL_Delay(1);
    }
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_EQ(mixed_bytes, 2048);
}
