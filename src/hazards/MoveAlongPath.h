#pragma once

#include <string>
#include <vector>

#include "hazards/AnimationCurve.h"
#include "platform/engine/Color.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

namespace engine {
class LineRenderer;
}

// Carries its entity along a path given by a few point entities: a straight line between two
// points, an arch (a quadratic curve from the first point to the third, bent toward the second),
// or a full circle around the first point through the distance to the second. The speed follows
// `speedCurve` over the progress through the path; at the last point the mover starts again,
// turns back or stops. Everything runs in the physics step, and the path is rebuilt every step
// from where its points stand, so a point moved by anything else reshapes the path at once.
class MoveAlongPath final : public engine::Component {
    ENGINE_COMPONENT(MoveAlongPath, engine::Component)
public:
    enum class PathType { line = 0, arch = 1, circle = 2 };
    enum class LoopType { moveToStartPos = 0, moveBackToStartPos = 1, stopWhenReachEndPos = 2 };

    // Segments of an arch or a circle must lie in this range; outside it the path has no
    // usable points (or, for a circle, no usable angle step).
    static constexpr int kMinLineNumber = 1;
    static constexpr int kMaxLineNumber = 360;
    static constexpr float kLineWidth = 0.03125f;

    // Settings (scene or template).
    std::vector<engine::Ref<engine::Entity>> path;
    PathType pathType = PathType::line;
    int debugLineNumber = 20;
    LoopType movementLoop = LoopType::moveToStartPos;
    float moveSpeed = 1.0f;
    AnimationCurve speedCurve;
    bool startAtBegin = false;
    bool drawPath = false;
    engine::Color pathColor = engine::Color::white();
    bool drawDebug = false;

    // Run-time state.
    engine::Ref<engine::LineRenderer> lr;
    std::vector<engine::Vec3> pathPositionList;
    int nextPositionIndex = 0;
    engine::Vec3 nextPosition{};
    bool isMoving = false;
    bool isMoveBackward = false;
    float totalDistance = 0.0001f;
    float movedDistance = 0.0001f;
    engine::Vec3 lastPosition{};

    static void reflect(engine::Reflect<MoveAlongPath>& r);

    // Starts (or restarts) the movement from the first path point. A mover set up outside its
    // valid range never moves.
    void StartMoving();

    void AddAllChildToPath();
    void UpdatePathPositionList();
    std::vector<engine::Vec3> GetLinePositionList() const;
    std::vector<engine::Vec3> GetCurvePositionList(int totalPoint) const;
    std::vector<engine::Vec3> GetCirclePositionList() const;
    float GetTotalDistance() const;
    void UpdateMovedDistance();
    void OnReachTarget();
    void DrawLine();
    void DrawDebugPath();

    // Whether the path points and debugLineNumber fit the path type (checked when it starts).
    bool hasValidSetup() const { return validSetup_; }
    // The entity that keeps the path points still while the mover moves.
    engine::Entity* pointsHolder() const { return pointsHolder_.get(); }

protected:
    // When it starts: collects and detaches the path points, checks the set-up and, with
    // startAtBegin, starts moving.
    void onStart() override;
    // Every physics step: rebuilds the path, draws it and moves.
    void onPhysicsStep() override;
    // The drawn path and debug lines are this mover's alone and go with it.
    void onDestroy() override;

private:
    // "" when the set-up is usable, else what is wrong with it.
    std::string setupProblem() const;
    // Every path point the type reads still exists.
    bool pointsAlive() const;
    void MoveStep();
    engine::LineRenderer& makeLine(const std::string& prefix, float width, engine::Color color, int sortingOrder);

    bool validSetup_ = false;
    bool started_ = false;
    bool reportedLostPoint_ = false;
    engine::Ref<engine::Entity> pointsHolder_;
    engine::Ref<engine::LineRenderer> debugLine_;
};
