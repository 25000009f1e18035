#pragma once

union SDL_Event;

namespace engine {

// A subsystem the main loop drives (physics, animation, tweens, rendering, input). Each hook runs
// at its fixed place of the frame; see World::frame.
class System {
public:
    virtual ~System() = default;
    virtual void handleEvent(const SDL_Event&) {}  // every window event, polled before the frame
    virtual void beginFrame() {}        // before anything else: input state
    virtual void physicsStep(float) {}  // after every component's onPhysicsStep
    virtual void lateFrame(float) {}    // after routines: animations, tweens
    virtual void render() {}            // drawing and view checks
    virtual void endFrame() {}          // after end-of-frame destruction and scene loads
    virtual void sceneReplaced() {}     // the old active scene's entities are gone, the new ones not in yet
};

}  // namespace engine
