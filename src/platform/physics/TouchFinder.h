#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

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
//
// A heard trigger pair holds a sensor and a heard solid pair holds a collider that hears contacts,
// so only those look around them: the cost follows the sensors and the contact listeners, not
// the number of kinematic bodies.
class TouchFinder final {
public:
    TouchFinder(const LayerFilter& filter, const ColliderRegistry& registry) : filter_(filter), registry_(registry) {}

    // Sorted by key, one touch per pair.
    void find(b2World& world, std::vector<Touch>& out);
    // The pairs between non-dynamic bodies that one collider is part of now, heard or not: what
    // the bookkeeping must know when someone starts listening to it.
    void nonDynamicTouchesOf(b2World& world, const std::vector<b2Fixture*>& fixtures, std::vector<Touch>& out);

private:
    // Which pairs a look around one fixture keeps.
    enum class Keep { HeardTriggers, HeardSolids, All };

    void fromContacts(b2World& world, std::vector<Touch>& out) const;
    void fromNonDynamicOverlaps(b2World& world, std::vector<Touch>& out);
    void markNearContactListener(b2World& world, const b2Fixture& listener);
    // The touches of fixture a (on a non-dynamic body) with the fixtures of other non-dynamic
    // bodies, one of the two kinematic. oncePerPair: of two kinematic bodies only the one that
    // comes first in address order keeps the pair, so a pass over all of them sees it once.
    void touchesAround(b2World& world, const b2Fixture& a, Keep keep, bool oncePerPair, std::vector<Touch>& out);
    bool touchOf(const b2Fixture& a, const b2Fixture& b, Touch& out) const;

    const LayerFilter& filter_;
    const ColliderRegistry& registry_;
    std::vector<b2Fixture*> candidates_;  // scratch, kept to spare allocations
    std::vector<const b2Body*> marked_;   // kinematic bodies that may touch a contact listener
};

}  // namespace engine
