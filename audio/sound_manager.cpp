#include "audio/sound_manager.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "audio/synth.h"

namespace quarnex {
namespace {

// Output buffer in sample frames: about 23 ms at 44.1 kHz, short enough that a
// shot is heard with its key press.
constexpr int CHUNK_FRAMES = 1024;

// Hands a WAV image to the mixer, which converts it to the output format it
// actually obtained. Null on failure, with the reason in Mix_GetError().
Mix_Chunk* load_chunk(const std::vector<std::uint8_t>& wav) {
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    if (!rw) {
        return nullptr;
    }
    return Mix_LoadWAV_RW(rw, 1);  // the chunk keeps its own copy of the samples
}

}  // namespace

SoundManager::SoundManager(kit::Random& rng) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        fail();
        return;
    }
    subsystem_started_ = true;
    if (Mix_OpenAudio(synth::SAMPLE_RATE, AUDIO_S16SYS, 1, CHUNK_FRAMES) != 0) {
        fail();
        // Nothing will open a device later, so the driver goes now: ALSA's
        // would otherwise look for new devices ten times a second all run long.
        stop_subsystem();
        return;
    }
    audio_open_ = true;
    for (Sound sound : ALL_SOUNDS) {
        Mix_Chunk* chunk = load_chunk(synth::wav_image(synth::make_samples(sound, rng)));
        if (!chunk) {
            fail();  // the remaining sounds are not attempted
            return;
        }
        sounds_[index_of(sound)] = chunk;
    }
}

SoundManager::~SoundManager() {
    if (audio_open_) {
        // No channel may still be reading a chunk when it is freed.
        Mix_HaltChannel(-1);
    }
    for (Mix_Chunk* chunk : sounds_) {
        Mix_FreeChunk(chunk);  // does nothing for one never built
    }
    if (audio_open_) {
        Mix_CloseAudio();
    }
    stop_subsystem();
}

void SoundManager::stop_subsystem() {
    if (subsystem_started_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_started_ = false;
    }
}

void SoundManager::fail() {
    std::printf("Audio Initialization Failed: %s\n", Mix_GetError());
    std::fflush(stdout);
    enabled_ = false;
}

void SoundManager::play(Sound sound) {
    ++requests_[index_of(sound)];
    if (!enabled_) {
        return;
    }
    // Enabled means every effect was built. The channel is -1 when every one
    // is busy: the request is simply dropped.
    Mix_PlayChannel(-1, sounds_[index_of(sound)], 0);
}

}  // namespace quarnex
