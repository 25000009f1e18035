#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/TreeIndex.h"

namespace engine {

class Entity;
class Scene;

// Told when an entity's cached world transform goes stale: the entity or a parent moved, turned,
// scaled or changed parent. Called once per stale spell (until someone reads the transform
// again), so a watcher that reads it on every report hears of every later move. For indexes of
// positions kept outside the tree; the tag is the watcher's own.
class TransformWatcher {
public:
    virtual void transformDirty(const Entity& entity, std::size_t tag) = 0;

protected:
    ~TransformWatcher() = default;
};

// A node of the scene tree: name, active flag, layer, tag, local transform, parent, ordered
// children and components. Owned by its parent, or by its scene when it is a root.
class Entity final : public Object {
public:
    explicit Entity(std::string name = "Entity");
    ~Entity() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // Names from the root down, joined by "/" (for messages).
    std::string path() const;

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // Local transform (relative to the parent). Rotation is about z, in degrees.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    // The same scale set by a picture's animation (a tween's punch or pop-in): drawn like any
    // other, but colliders keep the shape the entity's own scale gave them. A collider follows
    // the body's shape, not its picture's: a character punched taller by a blow does not reach
    // further, and its shape is not rebuilt in Box2D every step while the punch lasts.
    void setPictureScale(Vec3 s);
    // This entity's scale, or a parent's, was last set by setPictureScale.
    bool scaleIsPicture() const;

    // World transform, composed through the parents. Cached: worked out again only after this
    // entity or a parent moved, turned or scaled.
    Vec3 position() const;
    void setPosition(Vec3 p);
    float rotation() const;
    void setRotation(float degrees);
    Vec3 lossyScale() const;
    Vec2 transformPoint(Vec2 local) const;
    Vec2 inverseTransformPoint(Vec2 world) const;
    // The world transform as one affine map (where local (0,0), (1,0) and (0,1) go), composed from
    // the parent's cached one: for drawing and bounds, where a rounding in the last place does not
    // matter. Game rules read position() and transformPoint(), which keep the exact arithmetic of
    // walking the parents point by point.
    struct WorldFrame {
        Vec2 origin;
        Vec2 xAxis{1.0f, 0.0f};
        Vec2 yAxis{0.0f, 1.0f};
    };
    const WorldFrame& worldFrame() const;
    // Bumped by every change of this entity's transform or of a parent's; lets the physics layer
    // see that game code moved a body.
    std::uint64_t transformVersion() const;
    // Restarts the view history of this entity and its subtree: from now on they count as not yet
    // seen by any camera, so leaving the view is reported only after they have been in view again.
    // For an entity placed somewhere new (a soldier set into a battle the camera is still
    // travelling to): it has not left the view, it has not entered it yet.
    void restartViewCheck();
    std::uint32_t viewEpoch() const { return viewEpoch_; }
    // One watcher per entity (nullptr: none). The watcher must unset itself before it goes.
    void setTransformWatcher(TransformWatcher* watcher, std::size_t tag = 0) {
        watcher_ = watcher;
        watcherTag_ = tag;
    }
    TransformWatcher* transformWatcher() const { return watcher_; }

    Entity* parent() const { return parent_; }
    // Moves the entity under a new parent (nullptr: a root of its scene). With worldPositionStays
    // the world transform is kept.
    void setParent(Entity* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Entity* child(std::size_t index) const { return children_[index].get(); }
    const std::vector<std::unique_ptr<Entity>>& children() const { return children_; }
    Entity& root();
    // "A/B/C" below this entity; "" is this entity. Inactive children are found too.
    Entity* findChild(std::string_view path) const;
    bool isDescendantOf(const Entity& other) const;

    // The scene that owns this entity's root; nullptr while it is being built.
    Scene* scene() const;

    // Adds a component; on an entity active in the hierarchy it gets onCreate and onEnable now.
    template <class T, class... A>
    T& addComponent(A&&... args) {
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (c->typeInfo().isA(T::staticType())) return static_cast<T*>(c.get());
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (c->typeInfo().isA(T::staticType())) out.push_back(static_cast<T*>(c.get()));
        return out;
    }
    // This entity first, then its descendants depth first. Skips inactive entities unless asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(findInChildren(T::staticType(), includeInactive));
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(T::staticType(), includeInactive, [&](Component* c) { out.push_back(static_cast<T*>(c)); });
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Entity* e = this; e; e = e->parent_)
            if (T* c = e->getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the method registered under this name on every component of this entity that has
    // one. A name nobody answers is a warning.
    void sendMessage(std::string_view name);

    // Queues this entity (and its subtree) for destruction at the end of the frame.
    void destroy();
    bool destroyQueued() const { return destroyQueued_; }
    // Keeps this entity's tree alive across scene loads (moves its root to the persistent scene).
    void markPersistent();

private:
    friend class World;
    friend class Lifecycle;
    friend class Scene;
    friend class Component;
    friend class SceneLoader;
    friend class ViewChecks;

    Component& attach(std::unique_ptr<Component> component);
    Component* findInChildren(const TypeInfo& type, bool includeInactive) const;
    template <class F>
    void collectInChildren(const TypeInfo& type, bool includeInactive, F&& out) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (c->typeInfo().isA(type)) out(c.get());
        for (const auto& child : children_) child->collectInChildren(type, includeInactive, out);
    }
    void touchTransform() {
        ++transformVersion_;
        invalidateTransform();
    }
    // Marks the cached world transforms of this entity and its subtree stale. A stale entity has
    // only stale descendants (a child's transform is worked out from its parent's), so the walk
    // stops where it meets one.
    void invalidateTransform() const;
    void invalidateActive() const;
    void updateWorld() const;
    void updateTrig() const;
    // Every change of parent_ goes through here, so the caches follow.
    void linkParent(Entity* parent);
    // The root's index of its tree must be made again (something in the tree changed).
    void markIndexStale() const {
        const Entity* e = this;
        while (e->parent_) e = e->parent_;
        e->treeIndexStale_ = true;
        noteTreeChange();
    }
    // Counts every change that may make some root's index stale, and every root that joins or
    // leaves a scene: whoever keeps lists gathered from all roots' indexes gathers them again only
    // after this moved.
    static std::uint64_t treeChanges() { return treeChanges_; }
    static void noteTreeChange() { ++treeChanges_; }
    // This root's index of its tree, made again first when stale.
    TreeIndex& treeIndex() const;
    std::unique_ptr<Entity> detach();  // from parent or scene; returns ownership
    bool live() const;                 // in a scene (not a tree still being built)

    // The fields a physics step or a frame reads of every entity come first, so that one look at
    // an entity (is it active, where is it, did it move, its parent and components) costs a few
    // neighbouring cache lines; names, tag and the view bookkeeping follow.
    bool active_ = true;
    bool destroyQueued_ = false;
    mutable bool worldStale_ = true;
    mutable bool frameStale_ = true;
    mutable bool activeStale_ = true;
    mutable bool activeInHierarchy_ = true;
    mutable bool treeIndexStale_ = true;
    bool pictureScale_ = false;  // localScale_ last set by setPictureScale
    int layer_ = 0;
    mutable float worldRotation_ = 0.0f;
    std::vector<std::unique_ptr<Component>> components_;
    Entity* parent_ = nullptr;
    std::uint64_t transformVersion_ = 0;
    mutable Vec3 worldPosition_{};
    mutable Vec3 worldScale_{1.0f, 1.0f, 1.0f};
    TransformWatcher* watcher_ = nullptr;
    std::size_t watcherTag_ = 0;
    Vec3 localPosition_{};
    float localRotation_ = 0.0f;
    // The cosine and sine of localRotation_, worked out when a transform first needs them: an
    // animated part's rotation changes every frame, and headless nothing may read it between.
    mutable float localCos_ = 1.0f;
    mutable float localSin_ = 0.0f;
    mutable bool trigStale_ = false;
    Vec3 localScale_{1.0f, 1.0f, 1.0f};
    std::vector<std::unique_ptr<Entity>> children_;
    mutable std::unique_ptr<TreeIndex> treeIndex_;  // used on roots only
    std::string name_;
    std::string tag_ = "Untagged";
    mutable WorldFrame worldFrame_;
    std::uint32_t viewEpoch_ = 0;  // bumped by restartViewCheck
    // The view checks' bookkeeping of this entity, kept here rather than in a map of theirs.
    struct ViewMark {
        std::uint64_t seenInFrame = 0;  // the view checks' frame it was last met in
        std::uint32_t viewEpoch = 0;    // viewEpoch_ when last looked at
        bool inView = false;            // after the last frame it was met in
        bool visibleNow = false;        // in the frame being worked out
    };
    ViewMark viewMark_;
    Scene* scene_ = nullptr;  // set on roots only

    static inline std::uint64_t treeChanges_ = 0;
};

template <class T>
T* Component::getComponent() const {
    return entity_->getComponent<T>();
}

}  // namespace engine
