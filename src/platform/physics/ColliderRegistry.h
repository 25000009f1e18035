#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

// What the physics world knows of one live collider: its Box2D fixtures and what they were
// built from, so a change of scale, pose, layer or body is seen once per step and rebuilt.
struct ColliderEntry {
    // What every step looks at of every collider comes first, on as few cache lines as it fits.
    bool live = false;
    // Whether a component of the collider's entity or of its body's entity may hear trigger or
    // contact hooks (see Component::mayHearTriggers). A pair neither side hears is not tested.
    bool hearsTriggers = true;
    bool hearsContacts = true;
    // What the last look at those components found, taken on after every collider is built.
    bool foundTriggerListener = true;
    bool foundContactListener = true;
    bool builtAsTrigger = false;  // its fixtures are sensors (all of them, or none)
    int layer = 0;
    std::uint32_t builtShapeVersion = 0;
    std::uint32_t builtMask = 0;
    b2Body* body = nullptr;     // the body the fixtures are on; nullptr: to be built
    b2Body* ownBody = nullptr;  // the static body of a collider without a rigidbody
    Vec2 builtScale{};
    std::uint64_t builtRelativeVersion = 0;  // transform changes between the collider and its body
    std::uint64_t ownBodyVersion = 0;  // entity transform version the own body was placed at
    Ref<Collider2D> collider;
    Ref<Rigidbody2D> attached;  // empty for a static collider
    std::vector<b2Fixture*> fixtures;
    std::string lastProblem;  // logged once, not on every rebuild
};

// Live colliders by slot. A fixture carries its slot (plus one) in its user data, so that Box2D
// results lead back to a component without keeping pointers to components.
class ColliderRegistry final {
public:
    int add(Collider2D& collider);
    void remove(int slot);
    // Forgets the dead slots at the end, as if they had never been given out. The physics orders
    // what it finds by slot (touches, the order bodies are made in), so a level's colliders must
    // be numbered as in a fresh process: once a scene's colliders are all gone, this leaves only
    // the live ones (the persistent scene's), and the next level numbers its own from there, the
    // same way whether it is the first or the tenth.
    void compact();

    ColliderEntry& at(int slot) { return entries_[static_cast<std::size_t>(slot)]; }
    const ColliderEntry& at(int slot) const { return entries_[static_cast<std::size_t>(slot)]; }
    int slotCount() const { return static_cast<int>(entries_.size()); }

    static int slotOf(const b2Fixture& fixture) {
        // Box2D 2.4 has no const accessor for the user data.
        return static_cast<int>(const_cast<b2Fixture&>(fixture).GetUserData().pointer) - 1;
    }
    static std::uintptr_t userDataFor(int slot) { return static_cast<std::uintptr_t>(slot) + 1; }
    // The collider a fixture belongs to; nullptr for fixtures of nobody's.
    Collider2D* colliderOf(const b2Fixture& fixture) const;
    int layerOf(const b2Fixture& fixture) const;
    // Whether anyone hears this pair of slots (a trigger pair or a solid one).
    bool heard(int slotA, int slotB, bool trigger) const {
        const ColliderEntry& a = at(slotA);
        const ColliderEntry& b = at(slotB);
        return trigger ? a.hearsTriggers || b.hearsTriggers : a.hearsContacts || b.hearsContacts;
    }

private:
    std::vector<ColliderEntry> entries_;
    std::vector<int> free_;
};

}  // namespace engine
