#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "kit/rect.h"
#include "kit/surface.h"

namespace kit {

class GroupBase;

// The base of every game object: a picture and where it stands.
class Sprite : public std::enable_shared_from_this<Sprite> {
  public:
    Sprite() = default;
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;
    virtual ~Sprite();

    virtual void update() {}
    // Removes the sprite from every group that holds it.
    void kill();
    bool alive() const { return !groups_.empty(); }

    Surface image;
    Rect rect;

  private:
    friend class GroupBase;
    std::vector<GroupBase*> groups_;
};

class GroupBase {
  public:
    GroupBase() = default;
    GroupBase(const GroupBase&) = delete;
    GroupBase& operator=(const GroupBase&) = delete;
    virtual ~GroupBase() = default;

  protected:
    static void link(Sprite& s, GroupBase* g) { s.groups_.push_back(g); }
    static void unlink(Sprite& s, GroupBase* g) { std::erase(s.groups_, g); }
    static bool linked(const Sprite& s, const GroupBase* g) {
        return std::find(s.groups_.begin(), s.groups_.end(), g) != s.groups_.end();
    }

  private:
    friend class Sprite;
    virtual void drop(Sprite& s) = 0;
};

// An insertion-ordered set of sprites that shares ownership of its members.
template <class T = Sprite>
class SpriteGroup : public GroupBase {
  public:
    using Ptr = std::shared_ptr<T>;

    SpriteGroup() = default;
    ~SpriteGroup() override { clear(); }

    // Adding a member twice has no effect.
    void add(const Ptr& s) {
        if (!s || linked(*s, this)) {
            return;
        }
        members_.push_back(s);
        link(*s, this);
    }
    void clear() {
        for (auto& m : members_) {
            unlink(*m, this);
        }
        members_.clear();
    }
    bool has(const T& s) const { return linked(s, this); }
    std::size_t size() const { return members_.size(); }
    bool empty() const { return members_.empty(); }

    // A snapshot in order: members may be killed while it is walked.
    std::vector<Ptr> sprites() const { return members_; }
    // The live list, for loops that kill nothing.
    const std::vector<Ptr>& view() const { return members_; }

    void update() {
        for (const Ptr& s : sprites()) {
            s->update();
        }
    }

  private:
    void drop(Sprite& s) override {
        std::erase_if(members_, [&](const Ptr& m) { return m.get() == &s; });
    }

    std::vector<Ptr> members_;
};

// A group of at most one sprite; adding replaces the one it held.
template <class T>
class SingleSpriteGroup : public SpriteGroup<T> {
  public:
    void add(const typename SpriteGroup<T>::Ptr& s) {
        if (s && this->has(*s)) {
            return;
        }
        this->clear();
        SpriteGroup<T>::add(s);
    }
    // The sprite, or null once it has been killed.
    typename SpriteGroup<T>::Ptr sprite() const {
        return this->empty() ? nullptr : this->view().front();
    }
};

// Members of the group, in group order, whose rect collides with the sprite's.
template <class T>
std::vector<std::shared_ptr<T>> collide_with_group(const Sprite& sprite, SpriteGroup<T>& group,
                                                   bool kill) {
    std::vector<std::shared_ptr<T>> hits;
    for (const auto& m : group.view()) {
        if (sprite.rect.collides(m->rect)) {
            hits.push_back(m);
        }
    }
    if (kill) {
        for (const auto& m : hits) {
            m->kill();
        }
    }
    return hits;
}

// For each member of a, in order: the members of b colliding with it are
// killed, and the member of a too if there was at least one.
template <class A, class B>
void collide_groups(SpriteGroup<A>& a, SpriteGroup<B>& b) {
    for (const auto& s : a.sprites()) {
        if (b.empty()) {
            return;
        }
        if (!collide_with_group(*s, b, true).empty()) {
            s->kill();
        }
    }
}

}  // namespace kit
