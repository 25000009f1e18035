/*
 * Owns the active and the persistent scene and drives everything in them frame by frame. Each
 * simulated frame runs starts, physics steps, frame hooks, routines and systems in that order,
 * then carries out queued destruction and a pending scene load. Every component pass walks
 * frameComponents_, a copy gathered from the tree indexes of both scenes, and checks each
 * component again just before calling it. Entities enter through adopt or replaceActiveScene,
 * which link them first and activate them afterwards.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "platform/engine/Lifecycle.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"

namespace engine {

World::World()
    : active_(std::make_unique<Scene>("Untitled", "", -1)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", "", -1)) {
    assert(current_ == nullptr && "one World at a time");
    current_ = this;
    // A new world is a new run (the app's, a test's): its clock starts at zero, unpaused.
    Time::reset();
}

World::~World() {
    // Goes first, while the systems and current_ are still there for the onDestroy hooks to use.
    destroyAll();
    systems_.clear();
    current_ = nullptr;
}

World& World::current() {
    assert(current_ && "no World exists");
    return *current_;
}

Entity& World::createEntity(std::string name, Entity* parent) {
    auto entity = std::make_unique<Entity>(std::move(name));
    return adopt(std::move(entity), parent);
}

// Takes ownership of a tree that is not live yet. A null or dead parent makes it a root of the
// active scene. Linking comes before activation, so the hooks already see the tree in its final
// place.
Entity& World::adopt(std::unique_ptr<Entity> tree, Entity* parent) {
    Entity* e = tree.get();
    if (parent && parent->isAlive()) {
        tree->linkParent(parent);
        parent->children_.push_back(std::move(tree));
    } else {
        active_->addRoot(std::move(tree));
    }
    Lifecycle::activateTree(*e);
    return *e;
}

Entity* World::instantiate(const TemplatePtr& source, Entity* parent) {
    if (!source) {
        Log::error("Instantiate was given no template");
        return nullptr;
    }
    std::unique_ptr<Entity> tree = SceneLoader::buildTemplate(*source);
    if (!tree) {
        Log::error("Template \"" + templatePath(*source) + "\" was not instantiated");
        return nullptr;
    }
    return &adopt(std::move(tree), parent);
}

Entity* World::instantiate(const TemplatePtr& source, Vec3 position, float rotation, Entity* parent) {
    if (!source) {
        Log::error("Instantiate was given no template");
        return nullptr;
    }
    std::unique_ptr<Entity> tree = SceneLoader::buildTemplate(*source);
    if (!tree) {
        Log::error("Template \"" + templatePath(*source) + "\" was not instantiated");
        return nullptr;
    }
    // Placed before it goes live, so onCreate already sees where it stands.
    Entity* e = tree.get();
    // The parent link is lent only for the placing, so that position and rotation are worked out
    // against the parent. It is taken back because adopt makes the lasting link together with the
    // entry in children_.
    if (parent && parent->isAlive()) {
        e->linkParent(parent);
        e->setPosition(position);
        e->setRotation(rotation);
        e->linkParent(nullptr);
    } else {
        e->setLocalPosition(position);
        e->setLocalRotation(rotation);
    }
    return &adopt(std::move(tree), parent);
}

// Nothing is destroyed until flushDestroyed. Queuing the same entity twice does no harm, since the
// second Ref reads null by then.
void World::queueDestroy(Entity& entity) { destroyQueue_.emplace_back(&entity); }

void World::queueDestroy(Component& component) { componentDestroyQueue_.emplace_back(&component); }

void World::markPersistent(Entity& entity) {
    // The whole tree moves, not just the given entity: only roots belong to a scene directly.
    Entity& root = entity.root();
    if (root.scene_ == persistent_.get()) return;
    if (!root.scene_) {
        Log::warning("Entity " + root.name() + " is not in a scene and cannot persist");
        return;
    }
    std::unique_ptr<Entity> moved = root.scene_->removeRoot(root);
    if (moved) persistent_->addRoot(std::move(moved));
}

// Gathers one list from every root's index of the scenes, in their order, again only when some
// tree changed since it was last gathered.
template <class Read>
void World::gatherIfChanged(std::uint64_t& gatheredAt, std::vector<Component*>& out,
                            std::initializer_list<const Scene*> scenes, Read read) {
    // One counter serves all trees, so a change in any of them makes each list gather again at its
    // next use.
    if (gatheredAt == Entity::treeChanges()) return;
    out.clear();
    for (const Scene* s : scenes)
        for (const auto& r : s->roots()) {
            const std::vector<Component*>& l = read(r->treeIndex());
            out.insert(out.end(), l.begin(), l.end());
        }
    gatheredAt = Entity::treeChanges();
}

void World::collectFrameComponents(std::vector<Component*> TreeIndex::*list) {
    auto it = std::find_if(gathered_.begin(), gathered_.end(), [&](const GatheredList& g) { return g.list == list; });
    if (it == gathered_.end()) {
        // One less than the current count can never match it, so a new entry is filled on its
        // first use.
        gathered_.push_back(GatheredList{list, Entity::treeChanges() - 1, {}});
        it = gathered_.end() - 1;
    }
    GatheredList& g = *it;
    // The persistent scene's components run before the active scene's; gatheredOfType takes the
    // scenes the other way round.
    gatherIfChanged(g.treeChanges, g.components, {persistent_.get(), active_.get()},
                    [list](TreeIndex& index) -> const std::vector<Component*>& { return index.*list; });
    // Copied, because a hook may change a tree and cause the gathered list to be refilled while
    // the pass is still walking.
    frameComponents_.assign(g.components.begin(), g.components.end());
}

const std::vector<Component*>& World::gatheredOfType(const TypeInfo& type) const {
    auto it = std::find_if(gatheredTypes_.begin(), gatheredTypes_.end(),
                           [&](const GatheredType& g) { return g.type == &type; });
    if (it == gatheredTypes_.end()) {
        gatheredTypes_.push_back(GatheredType{&type, Entity::treeChanges() - 1, {}});
        it = gatheredTypes_.end() - 1;
    }
    GatheredType& g = *it;
    gatherIfChanged(g.treeChanges, g.components, {active_.get(), persistent_.get()},
                    [&type](TreeIndex& index) -> const std::vector<Component*>& { return index.ofType(type); });
    // The reference points into the cache: a later call for this type refills the same list if a
    // tree has changed.
    return g.components;
}

void World::runStarts() {
    collectFrameComponents(&TreeIndex::starts);
    for (Component* c : frameComponents_) {
        if (c->created_ && !c->started_ && c->isActiveAndEnabled()) {
            // Set before the call, and the index marked stale so the component leaves the starts
            // list. A component created by an onStart is not in this pass's copy; it starts next
            // frame and gets no onFrame until then.
            c->started_ = true;
            c->entity().markIndexStale();
            c->onStart();
        }
    }
}

void World::runPhysicsSteps() {
    physicsAccumulator_ += Time::unscaledDeltaTime() * Time::timeScale();
    const double step = Time::fixedDeltaTime();
    // Guard against a spiral after a long stall (a debugger, a suspended laptop).
    int budget = 8;
    // With 0.05 s gathered, two steps of 0.02 run and 0.01 stays for the next frame. The small
    // tolerance keeps rounding from delaying a step that is due.
    while (physicsAccumulator_ + 1e-9 >= step && budget-- > 0) {
        physicsAccumulator_ -= step;
        if (!timingFrames_) {
            physicsStep();
            continue;
        }
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        physicsHooks();
        const Clock::time_point hooksDone = Clock::now();
        physicsSystems();
        lastFrameTimes_.hooksSeconds += std::chrono::duration<double>(hooksDone - start).count();
        lastFrameTimes_.systemsSeconds += std::chrono::duration<double>(Clock::now() - hooksDone).count();
        ++lastFrameTimes_.physicsSteps;
    }
    // The budget falls below zero only when a ninth step was due. With 0.17 s gathered, eight
    // steps run and 0.01 is kept; with 1 s, eight run and the remaining 0.84 is dropped.
    if (budget < 0) physicsAccumulator_ = 0.0;
}

void World::physicsHooks() {
    Time::enterPhysicsStep(true);
    // Gathered anew for every step, so a step sees what the one before it switched on or off.
    collectFrameComponents(&TreeIndex::physics);
    for (Component* c : frameComponents_)
        if (c->started_ && c->isActiveAndEnabled()) c->onPhysicsStep();
    Time::enterPhysicsStep(false);
}

void World::physicsSystems() {
    Time::enterPhysicsStep(true);
    for (const auto& s : systems_) s->physicsStep(Time::fixedDeltaTime());
    Time::enterPhysicsStep(false);
}

void World::frame(float unscaledDt) {
    // A frame run from a hook of a frame would walk the lists the outer frame is walking.
    assert(!inFrame_ && "a frame run from inside a frame");
    inFrame_ = true;
    // Clears the flag in its destructor, so it is also reset when a hook throws.
    struct Mark {
        bool& inFrame;
        ~Mark() { inFrame = false; }
    } const mark{inFrame_};
    // Read once: a frame that changes the speed changes the next shown frame, not this one.
    const int speed = Time::simulationSpeed();
    for (int i = 0; i < speed; ++i) {
        Time::setDrawsFrame(i == speed - 1);
        simulateFrame(unscaledDt);
    }
    Time::setDrawsFrame(true);
}

void World::simulateFrame(float unscaledDt) {
    const auto frameStart = std::chrono::steady_clock::now();
    if (timingFrames_) lastFrameTimes_ = {};
    Time::beginFrame(unscaledDt);
    for (const auto& s : systems_) s->beginFrame();
    runStarts();
    runPhysicsSteps();

    collectFrameComponents(&TreeIndex::frame);
    for (Component* c : frameComponents_)
        if (c->started_ && c->isActiveAndEnabled()) c->onFrame();
    collectFrameComponents(&TreeIndex::routines);
    // Neither enabled nor started is asked for here: the routines of a disabled component go on as
    // long as its entity is active.
    for (Component* c : frameComponents_)
        if (c->isAlive() && c->entity().activeInHierarchy()) c->tickRoutines();

    for (const auto& s : systems_) s->lateFrame(Time::deltaTime());
    for (const auto& s : systems_) s->render();

    flushDestroyed();
    scenes_.applyPendingLoad(*this);
    // The first flush clears what this frame queued, before any scene change; this one takes what
    // the hooks of the change and the sceneLoaded handlers queued, before the systems end their
    // frame.
    flushDestroyed();
    for (const auto& s : systems_) s->endFrame();
    // The flushes may have freed components this list still points to.
    frameComponents_.clear();
    if (timingFrames_)
        lastFrameTimes_.frameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
}

void World::flushDestroyed() {
    // onDestroy may ask for more destruction: keep going until nothing is queued.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Moved out before the walk, since a hook that queues more would otherwise grow the vector
        // being iterated. New requests wait for the next round of the outer loop.
        std::vector<Ref<Component>> components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (const Ref<Component>& ref : components) {
            Component* c = ref.get();
            if (!c) continue;
            Lifecycle::destroyComponent(*c);
            c->entity_->markIndexStale();
            // Taken before the erase, which frees the component and with it the way to its entity.
            auto& list = c->entity_->components_;
            std::erase_if(list, [c](const auto& p) { return p.get() == c; });
        }
        std::vector<Ref<Entity>> entities = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (const Ref<Entity>& ref : entities) {
            Entity* e = ref.get();
            if (!e) continue;  // already gone with a destroyed parent
            // The hooks run while the tree is still attached to its parent or scene; only then is
            // it detached and freed.
            Lifecycle::destroyTree(*e);
            std::unique_ptr<Entity> owned = e->detach();
            owned.reset();
        }
    }
}

void World::replaceActiveScene(std::unique_ptr<Scene> scene, std::vector<std::unique_ptr<Entity>> roots) {
    // The old scene's entities go first, with their hooks, children before parents.
    for (const auto& r : active_->roots()) Lifecycle::destroyTree(*r);
    // Frees the old entities only after all their hooks have run, so an onDestroy never meets a
    // sibling root that is already freed. The persistent scene is left alone.
    active_ = std::move(scene);
    Entity::noteTreeChange();  // the old scene's roots went with it
    for (const auto& system : systems_) system->sceneReplaced();
    // The new scene's physics starts with a full step to go, whatever the old scene left over:
    // the same input then plays the same way whether the scene was the first or the tenth.
    physicsAccumulator_ = 0.0;
    std::vector<Entity*> placed;
    // All roots are placed before the first hook runs, so an onCreate can find entities of any
    // other root.
    for (auto& r : roots) placed.push_back(&active_->addRoot(std::move(r)));
    // Every component of the new scene gets onCreate before any gets onEnable.
    Lifecycle::activateForest(placed);
}

void World::destroyAll() {
    flushDestroyed();
    for (Scene* s : {active_.get(), persistent_.get()}) {
        // The roots are read afresh each round, because an onDestroy may add or remove some; a
        // root added to this scene meanwhile is destroyed as well.
        while (!s->roots().empty()) {
            Entity& r = *s->roots().back();
            Lifecycle::destroyTree(r);
            s->removeRoot(r).reset();
        }
    }
    // Requests queued by the teardown hooks are dropped, not carried out.
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
}

}  // namespace engine
