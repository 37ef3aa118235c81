#include <gtest/gtest.h>

#include "kit/sprite.h"

namespace {

struct Box : kit::Sprite {
    Box(int x, int y, int w = 10, int h = 10) { rect = {x, y, w, h}; }
    int updates = 0;
    void update() override { ++updates; }
};

std::shared_ptr<Box> box(int x, int y, int w = 10, int h = 10) {
    return std::make_shared<Box>(x, y, w, h);
}

template <class T>
std::vector<T*> raw(const std::vector<std::shared_ptr<T>>& v) {
    std::vector<T*> out;
    for (auto& p : v)
        out.push_back(p.get());
    return out;
}

}  // namespace

TEST(SpriteGroup, KeepsInsertionOrderAndIgnoresSecondAdd) {
    kit::SpriteGroup<Box> g;
    auto a = box(0, 0), b = box(1, 1);
    g.add(a);
    g.add(b);
    g.add(a);
    EXPECT_EQ(raw(g.sprites()), (std::vector<Box*>{a.get(), b.get()}));
}

TEST(SpriteGroup, KillRemovesFromEveryGroupAndFreesTheSprite) {
    kit::SpriteGroup<> all;
    kit::SpriteGroup<Box> some;
    std::weak_ptr<Box> watch;
    {
        auto a = box(0, 0);
        watch = a;
        all.add(a);
        some.add(a);
        EXPECT_TRUE(a->alive());
        a->kill();
        EXPECT_FALSE(a->alive());
    }
    EXPECT_TRUE(all.empty());
    EXPECT_TRUE(some.empty());
    EXPECT_TRUE(watch.expired());
}

TEST(SpriteGroup, IterationRunsOverASnapshot) {
    kit::SpriteGroup<Box> g;
    auto a = box(0, 0), b = box(1, 1), c = box(2, 2);
    g.add(a);
    g.add(b);
    g.add(c);
    int seen = 0;
    for (const auto& s : g.sprites()) {
        ++seen;
        if (s == a) {
            b->kill();  // killed mid-walk, still visited from the snapshot
            c->kill();
        }
    }
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(g.size(), 1u);
    g.update();
    EXPECT_EQ(a->updates, 1);
}

TEST(SingleSpriteGroup, EmptiesWhenItsSpriteIsKilled) {
    kit::SingleSpriteGroup<Box> slot;
    EXPECT_EQ(slot.sprite(), nullptr);
    auto a = box(0, 0), b = box(5, 5);
    slot.add(a);
    slot.add(b);
    EXPECT_EQ(slot.sprite(), b);
    EXPECT_FALSE(a->alive());
    b->kill();
    EXPECT_TRUE(slot.empty());
    EXPECT_EQ(slot.sprite(), nullptr);
}

TEST(Collide, WithGroupReturnsMembersInGroupOrderAndKillsOnRequest) {
    kit::SpriteGroup<Box> g;
    auto far = box(100, 100), second = box(5, 0), first = box(0, 5), touching = box(10, 0);
    g.add(far);
    g.add(second);
    g.add(first);
    g.add(touching);
    Box probe(0, 0);
    EXPECT_EQ(raw(kit::collide_with_group(probe, g, false)),
              (std::vector<Box*>{second.get(), first.get()}));
    EXPECT_EQ(g.size(), 4u);
    kit::collide_with_group(probe, g, true);
    EXPECT_EQ(raw(g.sprites()), (std::vector<Box*>{far.get(), touching.get()}));
}

TEST(Collide, GroupsKillBothSidesAndSpentMembersTakeNoFurtherPart) {
    // Two blocks side by side, a bullet over both, another over the second only.
    kit::SpriteGroup<Box> blocks, bullets;
    auto block1 = box(0, 0, 8, 8), block2 = box(8, 0, 8, 8), block3 = box(50, 0, 8, 8);
    auto wide = box(4, 0, 8, 8), narrow = box(9, 0, 2, 2);
    for (auto& b : {block1, block2, block3})
        blocks.add(b);
    for (auto& b : {wide, narrow})
        bullets.add(b);
    kit::collide_groups(blocks, bullets);
    // block1 takes the wide bullet; block2 still takes the narrow one.
    EXPECT_FALSE(block1->alive());
    EXPECT_FALSE(block2->alive());
    EXPECT_TRUE(block3->alive());
    EXPECT_TRUE(bullets.empty());

    // A bullet already spent on an earlier block leaves the later one whole.
    kit::SpriteGroup<Box> blocks2, bullets2;
    auto b1 = box(0, 0, 8, 8), b2 = box(8, 0, 8, 8), shot = box(4, 0, 8, 8);
    blocks2.add(b1);
    blocks2.add(b2);
    bullets2.add(shot);
    kit::collide_groups(blocks2, bullets2);
    EXPECT_FALSE(b1->alive());
    EXPECT_TRUE(b2->alive());
}

namespace {

// A sprite whose update kills another member of the group, or itself.
struct Killer : kit::Sprite {
    std::weak_ptr<kit::Sprite> victim;  // weak: a sprite may be its own victim
    int updates = 0;
    void update() override {
        ++updates;
        if (auto v = victim.lock()) {
            v->kill();
        }
    }
};

}  // namespace

TEST(SpriteGroup, UpdateRunsOverTheMembersAsTheyWereWhenItStarted) {
    kit::SpriteGroup<Killer> g;
    auto a = std::make_shared<Killer>(), b = std::make_shared<Killer>(),
         c = std::make_shared<Killer>(), d = std::make_shared<Killer>();
    a->victim = b;  // an update that kills the next member
    c->victim = c;  // and one that kills itself
    for (auto& s : {a, b, c, d})
        g.add(s);
    g.update();
    // Every member of the snapshot is updated once, in order, killed or not.
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(c->updates, 1);
    EXPECT_EQ(d->updates, 1);
    EXPECT_EQ(raw(g.sprites()), (std::vector<Killer*>{a.get(), d.get()}));
}
