#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

class b2DistanceJoint;

namespace engine {

class Rigidbody2D;

// Keeps the distance between an anchor on this entity's Rigidbody2D and an anchor on the connected
// rigidbody (or a fixed world point when there is none). Rigid by default: the distance is held
// exactly; with maxDistanceOnly it only stops the two from drifting further apart (a rope).
class DistanceJoint2D final : public Component {
    ENGINE_COMPONENT(DistanceJoint2D, Component)
public:
    static void reflect(Reflect<DistanceJoint2D>& r);

    Rigidbody2D* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(Rigidbody2D* body);
    // In this entity's local space.
    Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 anchor);
    // In the connected entity's local space; a world point when there is no connected body.
    Vec2 connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(Vec2 anchor);
    // Metres. Negative until the joint is made: then the anchors' distance at that moment is used.
    float distance() const { return distance_; }
    void setDistance(float distance);
    bool maxDistanceOnly() const { return maxDistanceOnly_; }
    void setMaxDistanceOnly(bool maxOnly);
    bool enableCollision() const { return enableCollision_; }

    // Whether the joint exists now (both bodies simulated).
    bool isConnected() const { return joint_ != nullptr; }

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsSystem;

    void rebuild();
    void applyLimits();

    Ref<Rigidbody2D> connectedBody_;
    Vec2 anchor_{};
    Vec2 connectedAnchor_{};
    float distance_ = -1.0f;
    bool maxDistanceOnly_ = false;
    bool enableCollision_ = false;

    b2DistanceJoint* joint_ = nullptr;  // owned by the physics world
    bool toWorld_ = true;               // no body was ever connected: hold on to a world point
    bool warnedNoBody_ = false;
};

}  // namespace engine
