/*
 * Keeps a tree of entities in which each parent owns its children, and works out world transforms
 * and active state from local values. Changes mark cached results stale down the subtree, and
 * getters rebuild them on demand, going up through the parents first. A move in the tree takes the
 * entity out of its old owner with detach, then links it to the new one. Lifecycle hears of a
 * change of activity only when the entity is live and its state in the hierarchy really changed.
 */
#include "platform/engine/Entity.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/engine/Lifecycle.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace engine {

Entity::Entity(std::string name) : name_(std::move(name)) {}

Entity::~Entity() {
    // Children and components go first, while this entity still exists for them.
    children_.clear();
    components_.clear();
}

std::string Entity::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool Entity::activeInHierarchy() const {
    if (activeStale_) {
        activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy());
        activeStale_ = false;
    }
    return activeInHierarchy_;
}

// Stopping at a stale entity is enough: a descendant that is still fresh below it lies at or under
// a switched-off entity, so its cached false holds whatever happens above.
void Entity::invalidateActive() const {
    if (activeStale_) return;
    activeStale_ = true;
    for (const auto& child : children_) child->invalidateActive();
}

// Both caches are rebuilt parent first, so when both are stale here they are stale in the whole
// subtree and the walk can stop. The watcher is therefore told once, and not again until a cache
// has been read.
void Entity::invalidateTransform() const {
    if (worldStale_ && frameStale_) return;
    worldStale_ = frameStale_ = true;
    if (watcher_) watcher_->transformDirty(*this, watcherTag_);
    for (const auto& child : children_) child->invalidateTransform();
}

void Entity::linkParent(Entity* parent) {
    // Called on both sides of the change, because the old link and the new one can lead to
    // different trees.
    markIndexStale();
    parent_ = parent;
    treeIndexStale_ = true;
    markIndexStale();  // and counts the change
    invalidateTransform();
    invalidateActive();
}

void Entity::setActive(bool active) {
    if (active_ == active) return;
    // Read before the flag changes. Switching on a child of an inactive parent gives false before
    // and after, so no hook runs.
    const bool wasActive = activeInHierarchy();
    active_ = active;
    invalidateActive();
    markIndexStale();
    if (!live()) return;
    const bool isActive = activeInHierarchy();
    if (isActive && !wasActive) Lifecycle::activateTree(*this);
    if (!isActive && wasActive) Lifecycle::deactivateTree(*this);
}

void Entity::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touchTransform();
}

void Entity::setLocalRotation(float degrees) {
    localRotation_ = degrees;
    trigStale_ = true;
    touchTransform();
}

// The same arithmetic as Vec2::rotated, done once per change instead of once per point.
void Entity::updateTrig() const {
    if (!trigStale_) return;
    const float r = localRotation_ * kDegToRad;
    localCos_ = std::cos(r);
    localSin_ = std::sin(r);
    trigStale_ = false;
}

void Entity::setLocalScale(Vec3 s) {
    localScale_ = s;
    // A plain scale takes the picture mark away again, also when setParent restores the world
    // scale through this setter.
    pictureScale_ = false;
    touchTransform();
}

void Entity::setPictureScale(Vec3 s) {
    localScale_ = s;
    pictureScale_ = true;
    touchTransform();
}

bool Entity::scaleIsPicture() const {
    for (const Entity* e = this; e; e = e->parent_)
        if (e->pictureScale_) return true;
    return false;
}

// Applies scale, then rotation, then position, one level at a time up to the root. With scale 2,
// 90 degrees and position (5, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vec2 Entity::transformPoint(Vec2 local) const {
    const Entity* e = this;
    Vec2 p = local;
    do {
        e->updateTrig();
        const Vec2 q{p.x * e->localScale_.x, p.y * e->localScale_.y};
        p = Vec2{q.x * e->localCos_ - q.y * e->localSin_, q.x * e->localSin_ + q.y * e->localCos_} +
            e->localPosition_.xy();
        e = e->parent_;
    } while (e);
    return p;
}

// Undoes transformPoint in the opposite order, starting at the root: (5, 2) in the example there
// comes back as (1, 0). An axis with zero scale has no inverse and gives 0.
Vec2 Entity::inverseTransformPoint(Vec2 world) const {
    Vec2 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    p = (p - localPosition_.xy()).rotated(-localRotation_);
    return {localScale_.x != 0.0f ? p.x / localScale_.x : 0.0f, localScale_.y != 0.0f ? p.y / localScale_.y : 0.0f};
}

void Entity::updateWorld() const {
    if (!worldStale_) return;
    if (!parent_) {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    } else {
        // Must come first, since the parent's cached fields are read directly below.
        parent_->updateWorld();
        const Vec2 xy = parent_->transformPoint(localPosition_.xy());
        worldPosition_ = {xy.x, xy.y, parent_->worldPosition_.z + parent_->worldScale_.z * localPosition_.z};
        worldRotation_ = parent_->worldRotation_ + localRotation_;
        // Multiplied axis by axis, so a rotated child of an unevenly scaled parent loses its skew
        // here; worldFrame keeps it in its two axes.
        worldScale_ = Vec3::scale(parent_->worldScale_, localScale_);
    }
    worldStale_ = false;
}

// The frame maps a local point to origin + xAxis * x + yAxis * y. Under a parent at (10, 0) with
// scale 2, a child at (3, 0) gets the origin (16, 0). The returned reference is to the cache,
// whose contents change when it is rebuilt.
const Entity::WorldFrame& Entity::worldFrame() const {
    if (!frameStale_) return worldFrame_;
    updateTrig();
    const Vec2 t = localPosition_.xy();
    const Vec2 x{localCos_ * localScale_.x, localSin_ * localScale_.x};
    const Vec2 y{-localSin_ * localScale_.y, localCos_ * localScale_.y};
    if (!parent_) {
        worldFrame_ = {t, x, y};
    } else {
        const WorldFrame& p = parent_->worldFrame();
        worldFrame_ = {p.origin + p.xAxis * t.x + p.yAxis * t.y, p.xAxis * x.x + p.yAxis * x.y,
                       p.xAxis * y.x + p.yAxis * y.y};
    }
    frameStale_ = false;
    return worldFrame_;
}

Vec3 Entity::position() const {
    updateWorld();
    return worldPosition_;
}

void Entity::setPosition(Vec3 p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    const Vec2 xy = parent_->inverseTransformPoint(p.xy());
    const float sz = parent_->lossyScale().z;
    // Inverts the z rule of updateWorld: for a parent at z 1 with z scale 2, world z 5 becomes
    // local 2. A flat parent gives 0.
    setLocalPosition({xy.x, xy.y, sz != 0.0f ? (p.z - parent_->position().z) / sz : 0.0f});
}

float Entity::rotation() const {
    updateWorld();
    return worldRotation_;
}

void Entity::setRotation(float degrees) { setLocalRotation(parent_ ? degrees - parent_->rotation() : degrees); }

Vec3 Entity::lossyScale() const {
    updateWorld();
    return worldScale_;
}

// Ancestors' counts are part of the sum, so a parent's change shows in its children without their
// own counts being touched.
std::uint64_t Entity::transformVersion() const {
    std::uint64_t v = 0;
    for (const Entity* e = this; e; e = e->parent_) v += e->transformVersion_;
    return v;
}

void Entity::restartViewCheck() {
    ++viewEpoch_;
    for (const auto& child : children_) child->restartViewCheck();
}

void Entity::setParent(Entity* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Such a move would close a loop, and every walk up to the root would then never end.
    if (newParent && (newParent == this || newParent->isDescendantOf(*this))) {
        Log::error("Cannot make " + path() + " a child of its own descendant " + newParent->path());
        return;
    }
    // All of this is read before detach, which cuts the links that the world values, the activity
    // and the scene are found through.
    const Vec3 worldPos = position();
    const float worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = activeInHierarchy();
    Scene* oldScene = scene();

    std::unique_ptr<Entity> self = detach();
    if (!self) return;
    if (newParent) {
        linkParent(newParent);
        newParent->children_.push_back(std::move(self));
    } else if (Scene* target = oldScene ? oldScene : (World::exists() ? &World::current().activeScene() : nullptr)) {
        target->addRoot(std::move(self));
    } else {
        Log::error("Entity " + name_ + " has nowhere to go");
        return;  // self is freed: only reachable for a tree that was never placed in a scene
    }
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        // World scale 4 under a parent of scale 2 becomes local 2; an axis where the parent's
        // scale is zero gets 0.
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        setLocalScale({ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                       ps.z != 0 ? worldScale.z / ps.z : 0});
    }
    touchTransform();
    if (!live()) return;
    const bool isActive = activeInHierarchy();
    if (isActive && !wasActive) Lifecycle::activateTree(*this);
    if (!isActive && wasActive) Lifecycle::deactivateTree(*this);
}

Entity& Entity::root() {
    Entity* e = this;
    while (e->parent_) e = e->parent_;
    return *e;
}

// Goes down one name per step among direct children, so "a/b" finds "a" and then "b" below it. The
// first match is final: if two children are called "a", the second is not searched. An empty path
// gives the entity itself.
Entity* Entity::findChild(std::string_view path) const {
    const Entity* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Entity* next = nullptr;
        for (const auto& c : current->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Entity*>(current);
}

bool Entity::isDescendantOf(const Entity& other) const {
    for (const Entity* e = parent_; e; e = e->parent_)
        if (e == &other) return true;
    return false;
}

// The scene is taken from the root alone, so moving a subtree needs no update of its descendants.
Scene* Entity::scene() const {
    const Entity* e = this;
    while (e->parent_) e = e->parent_;
    return e->scene_;
}

bool Entity::live() const { return scene() != nullptr && isAlive(); }

Component* Entity::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (c->typeInfo().isA(type)) return c.get();
    return nullptr;
}

// Searches depth first, this entity's components before its children's. Without includeInactive,
// an inactive entity ends the search of its whole subtree.
Component* Entity::findInChildren(const TypeInfo& type, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (Component* c = getComponent(type)) return c;
    for (const auto& child : children_)
        if (Component* c = child->findInChildren(type, includeInactive)) return c;
    return nullptr;
}

// Rebuilt in place, so the returned reference stays the same object while its lists change.
TreeIndex& Entity::treeIndex() const {
    if (!treeIndex_) treeIndex_ = std::make_unique<TreeIndex>();
    if (treeIndexStale_) {
        // Made again under a pass that walks its lists, it would clear them mid-walk.
        assert(treeIndex_->readers == 0 && "a tree's index made again while a pass reads it");
        TreeIndex::build(*this, *treeIndex_);
        treeIndexStale_ = false;
    }
    return *treeIndex_;
}

Component& Entity::attach(std::unique_ptr<Component> component) {
    // Its hooks would run on an entity whose memory goes at once (destroyed entities are freed
    // as their destruction is applied): whoever still holds it kept a raw pointer.
    assert(isAlive() && "a component added to a destroyed entity");
    component->entity_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    markIndexStale();
    // Comes after the owner is set and the component is in the list, so that a hook run from here
    // can reach its entity and be found by getComponent.
    Lifecycle::componentAdded(ref);
    return ref;
}

void Entity::sendMessage(std::string_view message) {
    bool answered = false;
    // A receiver may add components: index, and only those present now.
    const std::size_t count = components_.size();
    // The second bound keeps the index valid if a handler leaves the list shorter.
    for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (const auto* handler = c.typeInfo().findMessage(message)) {
            answered = true;
            (*handler)(c);
        }
    }
    if (!answered) Log::warning("SendMessage " + std::string(message) + " has no receiver on " + path());
}

// Only queues the removal, so the entity still exists when this returns; the flag makes repeated
// calls do nothing.
void Entity::destroy() {
    if (destroyQueued_ || !isAlive()) return;
    destroyQueued_ = true;
    if (World::exists()) World::current().queueDestroy(*this);
}

void Entity::markPersistent() {
    if (World::exists()) World::current().markPersistent(*this);
}

// Hands ownership to the caller: dropping the result frees the whole subtree. Null means that no
// owner was found and nothing changed.
std::unique_ptr<Entity> Entity::detach() {
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
        if (it == siblings.end()) return nullptr;
        // Moved out before the slot is erased, or erasing it would delete this entity.
        std::unique_ptr<Entity> out = std::move(*it);
        siblings.erase(it);
        linkParent(nullptr);
        return out;
    }
    if (scene_) return scene_->removeRoot(*this);
    return nullptr;
}

}  // namespace engine
