#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

class CheckpointManager;
class DragableObject;
class EventInvoker;
class PhaseManager;

namespace engine {
class Camera;
class Collider2D;
class Polyline;
class PolygonCollider2D;
class SpriteRenderer;
struct RaycastHit2D;
}  // namespace engine

// The rope of a puzzle phase: its hook is dragged onto a checkpoint and the soldiers cross along
// it. The rope runs from StartPoint to the hook (EndPoint) and wraps around polygon obstacles of
// the solid layer: each bend is a wrap point, kept as a stack (newest last) with the obstacle it
// bends around. The geometry runs once per physics step.
//
// The hook (EndPoint) is dragged by its DragableObject. When its trigger meets a checkpoint area
// (layer 11) the hook turns green and the move notice shows; holding the pointer anywhere outside
// the hook then sends the waiting soldiers one by one, transportDelay apart, each along a snapshot
// of the rope's path. While a soldier is on the rope the hook is locked.
class RopeBridge final : public engine::Component {
    ENGINE_COMPONENT(RopeBridge, engine::Component)
public:
    engine::Ref<engine::Collider2D> hookCollider;
    engine::Ref<engine::SpriteRenderer> hookSprite;
    engine::Ref<EventInvoker> hookEvent;
    engine::Ref<DragableObject> hookDragger;
    engine::Ref<CheckpointManager> checkpoint;
    engine::Ref<PhaseManager> phaseOwner;
    std::vector<engine::Ref<engine::Entity>> characterList;
    float characterSpace = 0.2f;
    engine::Vec3 currentSlotPos{};
    float transportDelay = 0.5f;
    float lastTransport = 0.0f;
    int users = 0;
    bool readyToMove = false;
    engine::Ref<engine::Camera> mainCam;
    static constexpr int checkPointLayer = 11;
    static constexpr engine::Color kHookFree{0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr engine::Color kHookOnCheckpoint{0.0f, 1.0f, 0.0f, 1.0f};

    // The rope's geometry.
    engine::Ref<engine::Entity> StartPoint;
    engine::Ref<engine::Entity> EndPoint;
    // World points: [0] the start point, then the wrap points, oldest first. The hook is not in it.
    std::vector<engine::Vec2> ropePositions;
    // collidedObjects[i - 1] is the obstacle that ropePositions[i] bends around.
    std::vector<engine::Ref<engine::Entity>> collidedObjects;
    std::uint32_t solidLayer = 0;
    engine::Ref<engine::Polyline> polylineRenderer;

    // The wrap ray stops this much short of the last rope point, so it never meets that vertex.
    static constexpr float rayShortening = 0.05f;
    // An unwrap happens only when the two angles together exceed this.
    static constexpr double unwrapThreshold = 180.0;

    static void reflect(engine::Reflect<RopeBridge>& r);

    void OnPhaseStart();
    void buildCharacterList();
    engine::Vec3 getSlotPos(engine::Entity& character);
    void moveCharacter();
    void moveCharacters();
    std::vector<engine::Vec3> getPath() const;
    void addUser();
    void releaseUser();
    int currentUser() const { return users; }
    bool isReadyToMove() const { return readyToMove; }
    void _OnHookTriggerEnter2D(engine::Collider2D& collision);
    void _OnHookTriggerExit2D(engine::Collider2D& collision);

    // The vertex of polyCollider nearest to the ray's hit point, in world coordinates; among
    // vertices at exactly the same distance the later one in point order; (0, 0) when the
    // polygon has no points.
    static engine::Vec2 closestVertex(const engine::RaycastHit2D& hit, const engine::PolygonCollider2D& polyCollider);
    // The unsigned angle between u and v in degrees; 0 when either is (nearly) zero.
    static double angleBetween(engine::Vec2 u, engine::Vec2 v);

    // One rope update: wrap test, drawing, unwrap test (what every physics step runs).
    void updateRope();
    void wrapTest();
    void addNecessaryPoints(engine::Vec2 hingePoint, engine::Entity& collidedObject);
    void handleRopeUnwrapt();
    void unwrapLastPos();
    void DrawSimpleRope();
    void drawDebugPoint(engine::Vec2 point, engine::Color color);

protected:
    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onDestroy() override;

private:
    engine::Vec3 hookPosition() const;
    void paintHook(engine::Color color);
    bool hookParked() const;
    void updateHookParking();
    // Whether a soldier of the queue can still be sent (alive and not yet gone).
    bool hasSoldierToSend() const;
    // The move notice is up exactly while the hook rests on a checkpoint and someone is left to
    // send: it goes with the last departure, or when the last waiting soldier is gone.
    void updateMoveNotice();

    engine::Ref<PhaseManager> ownPhase_;
    bool phaseStarted_ = false;
    bool noticeUp_ = false;  // this rope has the move notice showing

    engine::ScopedSubscription<engine::Collider2D&> enterToken_;
    engine::ScopedSubscription<engine::Collider2D&> exitToken_;
};
