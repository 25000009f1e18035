#pragma once

#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TypeInfo.h"

namespace engine {

class Entity;
class Collider2D;
struct Collision2D;
class World;

// Base of every behaviour attached to an entity. The engine calls the hooks below, and only the
// engine: game classes override the ones they need.
//
// Lifecycle, in this order (the one place it is written down; a recording test proves it):
//   onCreate   once, when the component first exists on an entity active in the hierarchy:
//              right after it is added or instantiated, or on the entity's first activation.
//              When a tree is built (scene load, template instance) every component of the tree
//              gets onCreate, in tree order parent first, before any of them gets onEnable.
//   onEnable   after onCreate, and whenever it becomes active and enabled again.
//   onStart    once, at the start of the first frame after it was created (if active and enabled
//              then; otherwise on the first frame it is).
//   onPhysicsStep  every fixed physics step (0.02 s of scaled time), before the physics world steps.
//              Like onFrame, the base version notes that the component has none, and the frame
//              stops calling it: an override never calls the base version.
//   onTriggerEnter / onTriggerExit / onContact  after the physics step that found the contact.
//              The base versions do nothing but note that this component does not listen, so
//              that the physics stops testing pairs nobody hears: an override never calls them.
//   onFrame    every frame, after the physics steps.
//   (routines) after every onFrame of the frame.
//   onLeaveView    when its entity's renderers have left every camera's view.
//   onDisable  when it stops being active and enabled, and before onDestroy.
//   onDestroy  at the end of the frame the destruction was asked in, children before parents.
class Component : public Object {
public:
    static const TypeInfo& staticType() {
        static TypeInfo info{"Component", nullptr};
        return info;
    }
    virtual const TypeInfo& typeInfo() const { return staticType(); }

    ~Component() override;

    Entity& entity() const { return *entity_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Starts a routine owned by this component: it runs to its first wait now.
    void startRoutine(Routine routine);
    void stopAllRoutines();
    bool hasRoutines() const { return !routines_.empty() || !startedRoutines_.empty(); }

    // Queues this component's removal from its entity for the end of the frame.
    void destroySelf();

    template <class T>
    T* getComponent() const;

    // False once a trigger (or contact) hook reached the base version, which listens to nothing.
    // Until then the component may be listening, and its colliders' pairs are tested.
    bool mayHearTriggers() const { return (silentHooks_ & kSilentTriggers) != kSilentTriggers; }
    bool mayHearContacts() const { return (silentHooks_ & kSilentContact) == 0; }
    bool mayHavePhysicsStep() const { return (silentHooks_ & kSilentPhysicsStep) == 0; }
    bool mayHaveFrame() const { return (silentHooks_ & kSilentFrame) == 0; }
    bool started() const { return started_; }
    bool hadRoutines() const { return hadRoutines_; }

protected:
    Component() = default;

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void onFrame();
    virtual void onPhysicsStep();
    virtual void onTriggerEnter(Collider2D& /*other*/) { silentHooks_ |= kSilentTriggerEnter; }
    virtual void onTriggerExit(Collider2D& /*other*/) { silentHooks_ |= kSilentTriggerExit; }
    virtual void onContact(Collision2D& /*collision*/) { silentHooks_ |= kSilentContact; }
    virtual void onLeaveView() {}
    virtual void onDestroy() {}

private:
    friend class Entity;
    friend class World;
    friend class Lifecycle;
    friend class SceneLoader;
    friend class PhysicsEvents;  // delivers onTriggerEnter / onTriggerExit / onContact after each step
    friend class ViewChecks;

    void tickRoutines();

    static constexpr unsigned char kSilentTriggerEnter = 1;
    static constexpr unsigned char kSilentTriggerExit = 2;
    static constexpr unsigned char kSilentTriggers = kSilentTriggerEnter | kSilentTriggerExit;
    static constexpr unsigned char kSilentContact = 4;
    static constexpr unsigned char kSilentPhysicsStep = 8;
    static constexpr unsigned char kSilentFrame = 16;

    Entity* entity_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;        // onCreate has run
    bool enableNotified_ = false;  // onEnable has run more recently than onDisable
    bool started_ = false;        // onStart has run
    bool destroyQueued_ = false;
    bool tickingRoutines_ = false;
    bool stopRoutinesRequested_ = false;
    bool hadRoutines_ = false;  // a routine was kept at some time: its ticks are looked at
    unsigned char silentHooks_ = 0;  // kSilent* bits: hooks this component was found not to override
    std::vector<Routine> routines_;
    std::vector<Routine> startedRoutines_;  // started while routines were being ticked
};

}  // namespace engine
