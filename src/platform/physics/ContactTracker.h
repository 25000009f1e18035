#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/physics/TouchFinder.h"

namespace engine {

class Collider2D;
class ColliderRegistry;

// The begin/end bookkeeping of touching pairs, whatever found them (Box2D's contacts or the
// engine's own overlap tests). Each step's touches are compared with the last step's: new trigger
// pairs enter, vanished ones exit, new solid pairs report a contact. Events are only queued here
// and delivered later, outside any Box2D call and outside the step.
class ContactTracker final {
public:
    explicit ContactTracker(const ColliderRegistry& registry) : registry_(registry) {}

    // touches: sorted by key, one per pair (TouchFinder::find).
    void update(const std::vector<Touch>& touches);
    // A collider leaves the world (disabled, deactivated, destroyed): its pairs end now, and each
    // trigger pair owes an exit, delivered at the next delivery.
    void depart(int slot);
    // The exits owed since the last delivery, then the last update's exits, enters and contacts.
    void deliver();
    // The exits owed to or by this collider, delivered now: it is about to be destroyed, and after
    // that no component could be handed it.
    void deliverExitsOf(const Collider2D& collider);
    // Pairs already touching, taken on without an enter or a contact: someone started listening
    // to one side of pairs that were not followed while nobody did.
    void takeOn(const std::vector<Touch>& touches);

    std::size_t pairCount() const { return pairs_.size(); }

private:
    enum class Kind { TriggerEnter, TriggerExit, Contact };
    struct Event {
        Kind kind;
        Ref<Collider2D> a;  // the lower slot's collider
        Ref<Collider2D> b;
        Vec2 point{};
        Vec2 normal{};  // from a towards b
    };

    Event eventFor(Kind kind, std::uint64_t key) const;
    static void dispatch(const Event& e);

    const ColliderRegistry& registry_;
    std::vector<std::uint64_t> pairs_;  // touching after the last step, sorted
    std::vector<Event> events_;
    std::vector<Event> owedExits_;
};

}  // namespace engine
