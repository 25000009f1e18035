#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Entity.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/System.h"
#include "platform/engine/Template.h"

namespace engine {

// The running game: the active and the persistent scene, the scene manager, the subsystems and
// the frame. Exactly one exists at a time (the app's, or a test's); game code reaches it through
// World::current().
class World final {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static bool exists() { return current_ != nullptr; }

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    SceneManager& scenes() { return scenes_; }
    LayerTable& layers() { return layers_; }

    // A new entity at the top of the active scene (or under parent); live at once.
    Entity& createEntity(std::string name, Entity* parent = nullptr);
    // Builds an instance of the template under parent (or at the top of the active scene). Its
    // components get onCreate, then onEnable. nullptr (and an error line) when it cannot be built.
    Entity* instantiate(const TemplatePtr& source, Entity* parent = nullptr);
    Entity* instantiate(const TemplatePtr& source, Vec3 position, float rotation, Entity* parent = nullptr);
    // Places a tree built elsewhere (by the loader) and runs its lifecycle.
    Entity& adopt(std::unique_ptr<Entity> tree, Entity* parent);

    void queueDestroy(Entity& entity);
    void queueDestroy(Component& component);
    void markPersistent(Entity& entity);

    // One frame of the main loop, in this order: systems' beginFrame; onStart of new components;
    // as many physics steps as the scaled time allows (onPhysicsStep, then the systems' step with
    // its contact callbacks); onFrame; routines; systems' lateFrame (animations, tweens);
    // systems' render (drawing, view checks); end-of-frame destruction; a pending scene load;
    // systems' endFrame. At a simulation speed above 1 (Time::setSimulationSpeed) it runs that
    // many such frames of unscaledDt each, drawing the last only.
    void frame(float unscaledDt);
    // One fixed physics step as the frame makes it: physicsHooks(), then physicsSystems().
    // Benchmarks time the two halves apart.
    void physicsStep() {
        physicsHooks();
        physicsSystems();
    }
    // onPhysicsStep of every started, active and enabled component, in tree order.
    void physicsHooks();
    // The systems' fixed step (the physics world, its contact callbacks).
    void physicsSystems();
    // Hands a window event to every subsystem (before the frame it belongs to).
    void handleEvent(const SDL_Event& event) {
        for (const auto& s : systems_) s->handleEvent(event);
    }
    // Applies queued destruction now (end of frame).
    void flushDestroyed();

    // A request to end the run after the current frame, with an exit code: a "Quit?" answered
    // yes or an input script's "quit" (0, as closing the window), a start request the run cannot
    // meet (the command line's 2). The first request's code holds. The run's one quit flag: the
    // app stops on it, and a new world (a new run, a new test) starts without one.
    void requestQuit(int exitCode = 0) {
        if (!quitExitCode_) quitExitCode_ = exitCode;
    }
    bool quitRequested() const { return quitExitCode_.has_value(); }
    int quitExitCode() const { return quitExitCode_.value_or(0); }

    // While set, the app's frames advance by this fixed time whatever the clock says, as in a
    // headless run: a level played this way replays frame for frame from its recorded input (the
    // editor's test-play). Unset (and in a new world), a window runs on the clock.
    void setFixedFrameTime(std::optional<double> dt) { fixedFrameTime_ = dt; }
    std::optional<double> fixedFrameTime() const { return fixedFrameTime_; }

    // Where the time of the last frame went, for benchmarks that hold a frame against its own
    // physics steps. Off unless asked (then a few clock reads a frame).
    struct FrameTimes {
        int physicsSteps = 0;
        double hooksSeconds = 0;    // the steps' onPhysicsStep
        double systemsSeconds = 0;  // the steps' physics systems (Box2D and its callbacks)
        double frameSeconds = 0;    // the whole frame, its steps included
    };
    void setTimingFrames(bool on) { timingFrames_ = on; }
    const FrameTimes& lastFrameTimes() const { return lastFrameTimes_; }

    // Components of type T, active and enabled, in the active scene then the persistent one.
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : gatheredOfType(T::staticType()))
            if (c->isActiveAndEnabled()) out.push_back(static_cast<T*>(c));
        return out;
    }

    template <class T>
    T& addSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* system() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Replaces the active scene (the scene manager's load, applied). The fixed-step clock starts
    // afresh with it.
    void replaceActiveScene(std::unique_ptr<Scene> scene, std::vector<std::unique_ptr<Entity>> roots);
    // Destroys every entity of both scenes, with their hooks (the world's shutdown).
    void destroyAll();

private:
    void simulateFrame(float unscaledDt);
    void collectFrameComponents(std::vector<Component*> TreeIndex::*list);
    void runStarts();
    void runPhysicsSteps();

    static inline World* current_ = nullptr;
    std::optional<int> quitExitCode_;
    std::optional<double> fixedFrameTime_;
    bool inFrame_ = false;  // World::frame is running (debug builds check that frames do not nest)

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    SceneManager scenes_;
    LayerTable layers_;
    std::vector<std::unique_ptr<System>> systems_;
    std::vector<Ref<Entity>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<Component*> frameComponents_;  // this frame's snapshot; nothing is freed mid-frame
    // Each list as last gathered from every root's index, and the count of tree changes it was
    // gathered at: while nothing in any tree changed, a pass copies one array instead of reading
    // the index of every root (a battle has hundreds of roots, each index on a line of its own).
    struct GatheredList {
        std::vector<Component*> TreeIndex::*list = nullptr;
        std::uint64_t treeChanges = 0;
        std::vector<Component*> components;
    };
    std::vector<GatheredList> gathered_;
    // The same for the components of a type (and its subtypes), the active scene's roots first:
    // what findObjectsOfType picks the active and enabled ones from. A system that looks for its
    // components every frame reads one array instead of every root's index.
    struct GatheredType {
        const TypeInfo* type = nullptr;
        std::uint64_t treeChanges = 0;
        std::vector<Component*> components;
    };
    const std::vector<Component*>& gatheredOfType(const TypeInfo& type) const;
    template <class Read>
    static void gatherIfChanged(std::uint64_t& gatheredAt, std::vector<Component*>& out,
                                std::initializer_list<const Scene*> scenes, Read read);
    mutable std::vector<GatheredType> gatheredTypes_;
    double physicsAccumulator_ = 0.0;
    bool timingFrames_ = false;
    FrameTimes lastFrameTimes_;
};

}  // namespace engine
