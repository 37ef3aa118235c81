#pragma once

#include <map>
#include <string>
#include <string_view>

#include "kit/random.h"

namespace quarnex {

// Synthesizes the game's five effects at construction and plays them by key.
// When audio cannot start it says so in one line and the run stays silent.
class SoundManager {
public:
    explicit SoundManager(kit::Random& rng);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    void play(std::string_view key);
    bool enabled() const { return enabled_; }
    // How often each key was asked for; sound being off does not change it.
    int requests(std::string_view key) const;

private:
    bool enabled_ = true;
    std::map<std::string, int, std::less<>> requests_;
};

}  // namespace quarnex
