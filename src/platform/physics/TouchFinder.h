#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {

class ColliderRegistry;
class LayerFilter;

// One pair of colliders touching now. The key orders the pair by registry slot and tells a
// trigger overlap from a solid contact, so one pair made of several fixtures counts once.
struct Touch {
    std::uint64_t key = 0;
    Vec2 point{};   // solid contacts only
    Vec2 normal{};  // solid contacts only: from the lower slot's collider towards the higher's

    static std::uint64_t keyOf(int slotA, int slotB, bool trigger);
    static int lowSlot(std::uint64_t key) { return static_cast<int>(key >> 32); }
    static int highSlot(std::uint64_t key) { return static_cast<int>((key >> 1) & 0x7FFFFFFFu); }
    static bool isTrigger(std::uint64_t key) { return (key & 1u) != 0; }
};

// Finds every touching pair as the bodies stand after a step. Pairs with a dynamic body come from
// Box2D's contacts; Box2D makes none between two non-dynamic bodies, so kinematic-static and
// kinematic-kinematic pairs come from the broad-phase plus an exact overlap test, made only for
// pairs that someone hears (a crowd of characters would otherwise build thousands of contacts per
// step that no component receives). Trigger overlaps are tested on the bodies' current
// transforms either way, so sleeping bodies miss nothing.
class TouchFinder final {
public:
    TouchFinder(const LayerFilter& filter, const ColliderRegistry& registry) : filter_(filter), registry_(registry) {}

    // Sorted by key, one touch per pair.
    void find(b2World& world, std::vector<Touch>& out);
    // The pairs between non-dynamic bodies that one collider is part of now, heard or not: what
    // the bookkeeping must know when someone starts listening to it.
    void nonDynamicTouchesOf(b2World& world, const std::vector<b2Fixture*>& fixtures, std::vector<Touch>& out);

private:
    void fromContacts(b2World& world, std::vector<Touch>& out) const;
    void fromNonDynamicOverlaps(b2World& world, std::vector<Touch>& out);
    bool touchOf(const b2Fixture& a, const b2Fixture& b, Touch& out) const;

    const LayerFilter& filter_;
    const ColliderRegistry& registry_;
    std::vector<b2Fixture*> candidates_;  // scratch, kept to spare allocations
};

}  // namespace engine
