#include "kit/sprite.h"

namespace kit {

Sprite::~Sprite() = default;

void Sprite::kill() {
    // Keep the sprite alive while the last group lets go of it.
    auto self = weak_from_this().lock();
    while (!groups_.empty()) {
        GroupBase* g = groups_.back();
        groups_.pop_back();
        g->drop(*this);
    }
}

}  // namespace kit
