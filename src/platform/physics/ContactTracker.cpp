/*
 * Turns each step's sorted touches into enter, exit and contact events by merging them with the
 * sorted keys kept from before. update() and depart() only queue events; deliver() and
 * deliverExitsOf() take them off the queues and call the components through PhysicsEvents. Exits
 * owed by departing colliders have their own queue, which goes out ahead of the step's events and
 * can be searched for a single collider.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include "platform/physics/Collider2D.h"
#include "platform/physics/ColliderRegistry.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsEvents.h"

namespace engine {

// Reads the colliders from their slots at once, so both entries must still be filled. By delivery
// a slot may be free or hold another collider.
ContactTracker::Event ContactTracker::eventFor(Kind kind, std::uint64_t key) const {
    return {kind, registry_.at(Touch::lowSlot(key)).collider, registry_.at(Touch::highSlot(key)).collider, {}, {}};
}

void ContactTracker::update(const std::vector<Touch>& touches) {
    std::vector<Event> begun;
    std::vector<std::uint64_t> next;
    next.reserve(touches.size());
    std::size_t i = 0;
    for (const Touch& t : touches) {
        // Both lists ascend, so a kept key below the current one has ended. With trigger pairs 3,
        // 5, 9 kept and 5, 7 touching, 3 exits, 5 goes on, 7 enters, and 9 exits in the loop
        // below. Solid pairs end silently.
        for (; i < pairs_.size() && pairs_[i] < t.key; ++i)
            if (Touch::isTrigger(pairs_[i])) events_.push_back(eventFor(Kind::TriggerExit, pairs_[i]));
        if (i < pairs_.size() && pairs_[i] == t.key) {
            ++i;  // still touching
        } else if (Touch::isTrigger(t.key)) {
            begun.push_back(eventFor(Kind::TriggerEnter, t.key));
        } else {
            Event e = eventFor(Kind::Contact, t.key);
            e.point = t.point;
            e.normal = t.normal;
            begun.push_back(e);
        }
        next.push_back(t.key);
    }
    for (; i < pairs_.size(); ++i)
        if (Touch::isTrigger(pairs_[i])) events_.push_back(eventFor(Kind::TriggerExit, pairs_[i]));
    // Exits first: a body that left one trigger for another hears it in that order.
    events_.insert(events_.end(), begun.begin(), begun.end());
    pairs_ = std::move(next);
}

void ContactTracker::depart(int slot) {
    // Erasing keeps the remaining keys in the order that update() and takeOn() rely on.
    std::erase_if(pairs_, [&](std::uint64_t key) {
        if (Touch::lowSlot(key) != slot && Touch::highSlot(key) != slot) return false;
        if (Touch::isTrigger(key)) owedExits_.push_back(eventFor(Kind::TriggerExit, key));
        return true;
    });
}

void ContactTracker::takeOn(const std::vector<Touch>& touches) {
    for (const Touch& t : touches)
        if (auto it = std::lower_bound(pairs_.begin(), pairs_.end(), t.key); it == pairs_.end() || *it != t.key)
            pairs_.insert(it, t.key);
}

void ContactTracker::deliver() {
    // Receivers may end more pairs (owing new exits) or start a step's worth of changes: those
    // wait for the next delivery.
    std::vector<Event> batch = std::move(owedExits_);
    owedExits_.clear();
    batch.insert(batch.end(), events_.begin(), events_.end());
    events_.clear();
    for (const Event& e : batch) dispatch(e);
}

void ContactTracker::deliverExitsOf(const Collider2D& collider) {
    std::vector<Event> now;
    // Collected first, dispatched afterwards: a receiver may cause new exits to be owed, which
    // must not change the vector during this walk.
    std::erase_if(owedExits_, [&](const Event& e) {
        if (e.a.get() != &collider && e.b.get() != &collider) return false;
        now.push_back(e);
        return true;
    });
    for (const Event& e : now) dispatch(e);
}

void ContactTracker::dispatch(const Event& e) {
    Collider2D* a = e.a.get();
    Collider2D* b = e.b.get();
    if (!a || !b) return;
    switch (e.kind) {
        case Kind::TriggerEnter:
            PhysicsEvents::triggerEnter(*a, *b);
            // The first side's receivers may have destroyed either collider, so both references
            // are tested again before the raw pointers are used.
            if (e.a && e.b) PhysicsEvents::triggerEnter(*b, *a);
            break;
        case Kind::TriggerExit:
            PhysicsEvents::triggerExit(*a, *b);
            if (e.a && e.b) PhysicsEvents::triggerExit(*b, *a);
            break;
        case Kind::Contact: {
            // The stored normal runs from a towards b, but each side expects one pointing at
            // itself: a gets it negated, b gets it unchanged.
            Collision2D toA{e.b, Ref<Rigidbody2D>(b->attachedRigidbody()), e.a, e.point, -e.normal};
            PhysicsEvents::contact(*a, toA);
            if (!e.a || !e.b) break;
            Collision2D toB{e.a, Ref<Rigidbody2D>(a->attachedRigidbody()), e.b, e.point, e.normal};
            PhysicsEvents::contact(*b, toB);
            break;
        }
    }
}

}  // namespace engine
