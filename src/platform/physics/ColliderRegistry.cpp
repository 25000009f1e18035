/*
 * Hands out slot numbers for live colliders, reusing freed ones last-in first-out, and resolves a
 * fixture's slot back to its collider or layer.
 */
#include "platform/physics/ColliderRegistry.h"

#include <algorithm>

#include "platform/physics/Collider2D.h"

namespace engine {

int ColliderRegistry::add(Collider2D& collider) {
    int slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<int>(entries_.size());
        entries_.emplace_back();
    }
    // Taken only after emplace_back, which may move the entries.
    ColliderEntry& e = at(slot);
    e = ColliderEntry{};
    e.collider = Ref<Collider2D>(collider);
    e.live = true;
    return slot;
}

void ColliderRegistry::compact() {
    while (!entries_.empty() && !entries_.back().live) entries_.pop_back();
    const int size = slotCount();
    // With slots 0 and 2 live of five, size becomes 3: free slots 3 and 4 go, 1 stays. A leftover
    // would make add() index past the end.
    free_.erase(std::remove_if(free_.begin(), free_.end(), [size](int slot) { return slot >= size; }), free_.end());
}

void ColliderRegistry::remove(int slot) {
    // A second removal must not free the slot twice, or two colliders would share it.
    if (slot < 0 || slot >= slotCount() || !at(slot).live) return;
    // Only forgets the body and fixture pointers; the caller destroys those Box2D objects first.
    at(slot) = ColliderEntry{};
    free_.push_back(slot);
}

Collider2D* ColliderRegistry::colliderOf(const b2Fixture& fixture) const {
    const int slot = slotOf(fixture);
    if (slot < 0 || slot >= slotCount() || !at(slot).live) return nullptr;
    return at(slot).collider.get();
}

int ColliderRegistry::layerOf(const b2Fixture& fixture) const {
    const int slot = slotOf(fixture);
    // A fixture with zero user data gives slot -1, hence layer 0.
    return slot >= 0 && slot < slotCount() ? at(slot).layer : 0;
}

}  // namespace engine
