#pragma once

#include <cstdint>
#include <vector>

#include "engine/Color.h"
#include "engine/Entity.h"
#include "engine/Math.h"
#include "engine/Reflect.h"
#include "engine/Ref.h"

class CheckpointManager;
class PhaseManager;

namespace engine {
class Polyline;
class PolygonCollider2D;
struct RaycastHit2D;
}  // namespace engine

// The rope of a puzzle phase: its hook is dragged onto a checkpoint and the soldiers cross along
// it. The rope runs from StartPoint to the hook (EndPoint) and wraps around polygon obstacles of
// the solid layer: each bend is a wrap point, kept as a stack (newest last) with the obstacle it
// bends around. The geometry runs once per physics step. The hook and the transport bodies are
// filled by the hook work.
class RopeBridge final : public engine::Component {
    ENGINE_COMPONENT(RopeBridge, engine::Component)
public:
    engine::Ref<CheckpointManager> checkpoint;
    engine::Ref<PhaseManager> phaseOwner;
    std::vector<engine::Ref<engine::Entity>> characterList;
    float characterSpace = 0.2f;
    engine::Vec3 currentSlotPos{};
    float transportDelay = 0.5f;
    float lastTransport = 0.0f;
    int users = 0;
    bool readyToMove = false;
    static constexpr int checkPointLayer = 11;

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
    void onPhysicsStep() override;

private:
    engine::Vec3 hookPosition() const;
};
