#pragma once

#include <map>
#include <string>
#include <string_view>

#include "kit/random.h"

struct Mix_Chunk;

namespace quarnex {

// Synthesizes the game's five effects at construction and plays them by key.
// When audio cannot start it says so in one line and the run stays silent.
class SoundManager {
  public:
    // Builds "explosion" from rng, the program's one generator. Never throws.
    explicit SoundManager(kit::Random& rng);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Starts the effect once on the first free mixing channel and returns at
    // once; silent when sound is off, the key is unknown or every channel is busy.
    void play(std::string_view key);
    bool enabled() const { return enabled_; }
    // How often each key was asked for; sound being off does not change it.
    int requests(std::string_view key) const;
    // The loaded effect for key, or null when it was never built.
    const Mix_Chunk* chunk(std::string_view key) const;

  private:
    void fail();

    bool enabled_ = true;
    bool subsystem_started_ = false;
    bool audio_open_ = false;
    std::map<std::string, Mix_Chunk*, std::less<>> sounds_;
    std::map<std::string, int, std::less<>> requests_;
};

}  // namespace quarnex
