#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "tests/game_fixture.h"

using namespace quarnex;

// ---------------------------------------------------------------------------
// A machine without sound: the game says so once and plays on silently.

namespace {

// Points SDL at the named sound driver, for as long as it lives.
struct SoundDriver {
    explicit SoundDriver(const char* name) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, name, SDL_HINT_OVERRIDE);
    }
    ~SoundDriver() { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }
    SoundDriver(const SoundDriver&) = delete;
    SoundDriver& operator=(const SoundDriver&) = delete;
};

// A driver that does not exist.
struct NoAudioDevice : SoundDriver {
    NoAudioDevice() : SoundDriver("nonexistent") {}
};

}  // namespace

TEST(SoundManagerWithoutDevice, SaysSoOnceAndStaysSilent) {
    NoAudioDevice no_device;
    kit::Random rng(5);
    testing::internal::CaptureStdout();
    {
        SoundManager sounds(rng);
        const std::string reason = SDL_GetError();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(reason.find("nonexistent"), std::string::npos) << reason;
        EXPECT_EQ(out, "Audio Initialization Failed: " + reason + "\n");
        EXPECT_FALSE(sounds.enabled());
        for (Sound sound : ALL_SOUNDS) {
            EXPECT_EQ(sounds.chunk(sound), nullptr) << "sound " << index_of(sound);
        }
        // Requests are still counted, and nothing more is printed for them.
        testing::internal::CaptureStdout();
        sounds.play(Sound::Laser);
        sounds.play(Sound::Laser);
        EXPECT_EQ(sounds.requests(Sound::Laser), 2);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    // No sound was built, so the generator was never drawn from.
    kit::Random fresh(5);
    EXPECT_EQ(rng.random(), fresh.random());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// The line is out the moment audio fails, not when the program ends, also
// where standard output is a pipe or a file, which the C library buffers
// whole: a launcher's log shows it while the game still runs. The test reads
// the file behind standard output without flushing anything itself.
TEST(SoundManagerWithoutDevice, ItsLineIsOutAtOnceThoughTheOutputIsBuffered) {
    NoAudioDevice no_device;
    std::fflush(stdout);
    FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    const auto logged = [log] {
        std::rewind(log);
        char text[512] = {};
        const std::size_t n = std::fread(text, 1, sizeof(text) - 1, log);
        return std::string(text, n);
    };
    const int console = dup(1);
    ASSERT_GE(console, 0);
    ASSERT_EQ(std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16), 0);  // as for a pipe
    ASSERT_GE(dup2(fileno(log), 1), 0);
    // Whether the file now stands behind standard output (under Node the C
    // library's output goes to the console by a way of its own), and whether
    // the C library holds back what is written there until it is flushed, as
    // asked: only then can a line left unflushed be seen.
    const bool redirected = write(1, "-\n", 2) == 2;
    std::fputs("+\n", stdout);
    const bool held_back = logged() == "-\n";
    kit::Random rng(5);
    std::string reason;
    {
        SoundManager sounds(rng);
        reason = SDL_GetError();
        // Standard output back where it was before anything could flush it;
        // a line still held in its buffer goes there, not into the log.
        dup2(console, 1);
        close(console);
    }
    const std::string out = logged();
    std::fclose(log);
    if (!redirected || !held_back) {
        GTEST_SKIP() << "standard output is not held back in a file here: '" << out << "'";
    }
    EXPECT_EQ(out, "-\n+\nAudio Initialization Failed: " + reason + "\n");
}

// A sound card that starts but will not open: SDL's disk driver, writing into
// a folder that is not there. Nothing would ever play once the device has
// refused, so the audio driver goes at once, and the threads it keeps with it.
TEST(SoundManagerWithoutDevice, LetsTheDriverGoWhenTheDeviceWillNotOpen) {
    const SoundDriver disk("disk");
    SDL_setenv("SDL_DISKAUDIOFILE", "no-such-folder-quarnex/out.raw", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        GTEST_SKIP() << "no disk driver in this SDL: " << SDL_GetError();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    kit::Random rng(5);
    testing::internal::CaptureStdout();
    SoundManager sounds(rng);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Audio Initialization Failed: ", 0), 0u) << out;
    EXPECT_FALSE(sounds.enabled());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    sounds.play(Sound::Laser);
    EXPECT_EQ(sounds.requests(Sound::Laser), 1);
}

TEST(SilentGame, PlaysOnNormallyWithoutAnAudioDevice) {
    NoAudioDevice no_device;
    testing::internal::CaptureStdout();
    Game game({.seed = 1234});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Audio Initialization Failed: ", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    EXPECT_FALSE(game.sound_manager().enabled());

    testing::internal::CaptureStdout();
    const std::vector<kit::Event> space{kit::Event::key_down(kit::Key::Space)};
    game.step(space);  // start
    game.step(space);  // fire
    for (int k = 0; k < 120; ++k) {
        game.step();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(game.state, STATE_PLAYING);
    EXPECT_EQ(game.total_shots, 1);
    EXPECT_EQ(game.sound_manager().requests(Sound::Laser), 1);
}
