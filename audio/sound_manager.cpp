#include "audio/sound_manager.h"

namespace quarnex {

// Silent for now: synthesis and playback come with the sound work.
SoundManager::SoundManager(kit::Random&) { enabled_ = false; }

SoundManager::~SoundManager() = default;

void SoundManager::play(std::string_view key) {
    auto it = requests_.find(key);
    if (it == requests_.end()) {
        requests_.emplace(std::string(key), 1);
    } else {
        ++it->second;
    }
}

int SoundManager::requests(std::string_view key) const {
    auto it = requests_.find(key);
    return it == requests_.end() ? 0 : it->second;
}

}  // namespace quarnex
