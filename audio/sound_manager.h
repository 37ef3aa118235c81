#pragma once

#include <array>

#include "audio/sound.h"
#include "kit/random.h"

struct Mix_Chunk;

namespace quarnex {

// Synthesizes the game's five effects at construction and plays them.
// When audio cannot start it says so in one line and the run stays silent.
class SoundManager {
  public:
    // Builds the explosion from rng, the program's one generator. Never throws.
    explicit SoundManager(kit::Random& rng);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Starts the effect once on the first free mixing channel and returns at
    // once; silent when sound is off or every channel is busy.
    void play(Sound sound);
    bool enabled() const { return enabled_; }
    // How often each effect was asked for; sound being off does not change it.
    int requests(Sound sound) const { return requests_[index_of(sound)]; }
    // The loaded effect, or null when it was never built.
    const Mix_Chunk* chunk(Sound sound) const { return sounds_[index_of(sound)]; }

  private:
    void fail();
    void stop_subsystem();

    bool enabled_ = true;
    bool subsystem_started_ = false;
    bool audio_open_ = false;
    std::array<Mix_Chunk*, ALL_SOUNDS.size()> sounds_{};
    std::array<int, ALL_SOUNDS.size()> requests_{};
};

}  // namespace quarnex
