/*
 * Moves an entity from point to point through a list of positions computed from a few other
 * entities. At start the points are collected, taken out of the entity's subtree and checked; a
 * failed check blocks all later movement and drawing. Each physics step then rebuilds the
 * positions, redraws the optional lines from them and, while moving, either advances toward
 * nextPosition or, when already there, lets OnReachTarget choose the next index. Distance covered,
 * divided by the length measured in StartMoving, is the progress at which the speed curve is read.
 */
#include "hazards/MoveAlongPath.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Palette.h"

namespace {

constexpr const char* kPointsHolderPrefix = "[PointsHolder]";
constexpr const char* kPathLinePrefix = "[PathLine]";
constexpr const char* kDebugLinePrefix = "[PathDebug]";
constexpr float kDebugLineWidth = 0.015f;
// The drawn path lies behind the hazards that travel it.
constexpr int kPathLineOrder = -2;
constexpr int kDebugLineOrder = -1;
// Keeps the progress fed to the speed curve finite when every path point coincides.
constexpr float kMinTotalDistance = 0.0001f;

const char* pathTypeName(MoveAlongPath::PathType type) {
    switch (type) {
        case MoveAlongPath::PathType::line:
            return "line";
        case MoveAlongPath::PathType::arch:
            return "arch";
        case MoveAlongPath::PathType::circle:
            return "circle";
    }
    return "unknown";
}

// An arch also reads a control point; entries of path beyond this count are ignored.
std::size_t pointsNeeded(MoveAlongPath::PathType type) { return type == MoveAlongPath::PathType::arch ? 3 : 2; }

// Lands exactly on the target once it is within maxStep, so it does not overshoot. Otherwise delta
// is scaled down: a distance of 5 with a step of 0.1 scales it by 0.02.
engine::Vec3 moveTowards(engine::Vec3 current, engine::Vec3 target, float maxStep) {
    const engine::Vec3 delta = target - current;
    const float distance = delta.magnitude();
    if (distance <= maxStep || distance == 0.0f) return target;
    return current + delta * (maxStep / distance);
}

}  // namespace

void MoveAlongPath::reflect(engine::Reflect<MoveAlongPath>& r) {
    r.field("path", &MoveAlongPath::path)
        .field("pathType", &MoveAlongPath::pathType)
        .field("debugLineNumber", &MoveAlongPath::debugLineNumber)
        .field("movementLoop", &MoveAlongPath::movementLoop)
        .field("moveSpeed", &MoveAlongPath::moveSpeed)
        .field("speedCurve", &MoveAlongPath::speedCurve)
        .field("startAtBegin", &MoveAlongPath::startAtBegin)
        .field("drawPath", &MoveAlongPath::drawPath)
        .field("pathColor", &MoveAlongPath::pathColor)
        .field("drawDebug", &MoveAlongPath::drawDebug);
}

// ---- set-up ---------------------------------------------------------------------------------

void MoveAlongPath::onStart() {
    // The points have to be collected first, since setupProblem counts them.
    AddAllChildToPath();
    const std::string problem = setupProblem();
    validSetup_ = problem.empty();
    if (!validSetup_) engine::Log::error("MoveAlongPath on " + entity().path() + ": " + problem + "; it does not move");
    started_ = true;
    if (path.size() > 1 && startAtBegin) StartMoving();
    // The curve is first read in MoveStep, so filling it after StartMoving is early enough. An
    // empty curve gets the factor 1 at both ends of the progress.
    if (speedCurve.length() == 0) {
        speedCurve.AddKey(0.0f, 1.0f);
        speedCurve.AddKey(1.0f, 1.0f);
    }
}

void MoveAlongPath::AddAllChildToPath() {
    engine::Entity& self = entity();
    // Children serve as points only when none were set. They are listed before the loop below
    // reparents them, because that changes the child list being walked.
    if (path.empty()) {
        for (const auto& child : self.children()) path.emplace_back(child.get());
    }
    // The points must stay where they are while the mover moves, so they leave its subtree. The
    // holder goes with the mover's tag: what clears the mover's hazards clears its points too.
    engine::Entity& holder = engine::World::current().createEntity(kPointsHolderPrefix + self.name());
    holder.setTag(self.tag());
    pointsHolder_ = &holder;
    for (const engine::Ref<engine::Entity>& point : path) {
        if (engine::Entity* p = point.get()) p->setParent(&holder, true);
    }
}

std::string MoveAlongPath::setupProblem() const {
    const std::size_t needed = pointsNeeded(pathType);
    if (path.size() < needed)
        return std::string(pathType == PathType::arch ? "an " : "a ") + pathTypeName(pathType) + " path needs " +
               std::to_string(needed) + " points, it has " + std::to_string(path.size());
    for (std::size_t i = 0; i < needed; ++i)
        if (path[i].empty()) return "path point " + std::to_string(i) + " is missing";
    // A line does not read debugLineNumber; the others divide by it or step by it.
    if (pathType != PathType::line && (debugLineNumber < kMinLineNumber || debugLineNumber > kMaxLineNumber))
        return "debugLineNumber " + std::to_string(debugLineNumber) + " is outside " + std::to_string(kMinLineNumber) +
               " to " + std::to_string(kMaxLineNumber);
    return {};
}

// setupProblem looks once at start; this runs at each rebuild, because a point may be destroyed in
// between.
bool MoveAlongPath::pointsAlive() const {
    const std::size_t needed = pointsNeeded(pathType);
    if (path.size() < needed) return false;
    for (std::size_t i = 0; i < needed; ++i)
        if (path[i].empty()) return false;
    return true;
}

// ---- path generation ------------------------------------------------------------------------

void MoveAlongPath::UpdatePathPositionList() {
    // A point destroyed later leaves the path as it last stood.
    if (!validSetup_ || !pointsAlive()) return;
    switch (pathType) {
        case PathType::line:
            pathPositionList = GetLinePositionList();
            break;
        case PathType::arch:
            pathPositionList = GetCurvePositionList(debugLineNumber);
            break;
        case PathType::circle:
            pathPositionList = GetCirclePositionList();
            break;
    }
}

std::vector<engine::Vec3> MoveAlongPath::GetLinePositionList() const {
    if (path.size() < 2 || path[0].empty() || path[1].empty()) return {};
    return {path[0]->position(), path[1]->position()};
}

// Builds the curve by repeated interpolation: a runs along the first leg, b along the second, and
// the point lies between them at the same t. For (0,0), (1,2), (2,0) at t 0.5, a is (0.5,1), b is
// (1.5,1) and the point is (1,1). totalPoint counts segments, so the list has one entry more, both
// ends included.
std::vector<engine::Vec3> MoveAlongPath::GetCurvePositionList(int totalPoint) const {
    std::vector<engine::Vec3> points;
    if (totalPoint <= 0 || path.size() < 3 || path[0].empty() || path[1].empty() || path[2].empty()) return points;
    const engine::Vec3 p0 = path[0]->position();
    const engine::Vec3 p1 = path[1]->position();
    const engine::Vec3 p2 = path[2]->position();
    points.reserve(static_cast<std::size_t>(totalPoint) + 1);
    for (int k = 0; k <= totalPoint; ++k) {
        const float t = std::clamp(static_cast<float>(k) / static_cast<float>(totalPoint), 0.0f, 1.0f);
        const engine::Vec3 a = p0 + (p1 - p0) * t;
        const engine::Vec3 b = p1 + (p2 - p1) * t;
        points.push_back(a + (b - a) * t);
    }
    return points;
}

std::vector<engine::Vec3> MoveAlongPath::GetCirclePositionList() const {
    std::vector<engine::Vec3> points;
    if (path.size() < 2 || path[0].empty() || path[1].empty() || debugLineNumber <= 0) return points;
    const engine::Vec2 centre = path[0]->position().xy();
    const float radius = engine::Vec2::distance(centre, path[1]->position().xy());
    // Whole degrees: when the count does not divide 360 the circle stops short of closing.
    const int step = 360 / debugLineNumber;
    if (step <= 0) return points;
    // With 20 segments the step is 18 and there are 21 points, the last on top of the first; with
    // 7 the step is 51 and the last point lies at 357 degrees.
    for (int angle = 0; angle <= 360; angle += step) {
        const float rad = static_cast<float>(angle) * engine::kDegToRad;
        points.emplace_back(centre.x + radius * std::cos(rad), centre.y + radius * std::sin(rad), 0.0f);
    }
    return points;
}

float MoveAlongPath::GetTotalDistance() const {
    float total = 0.0f;
    for (std::size_t i = 1; i < pathPositionList.size(); ++i)
        total += engine::Vec3::distance(pathPositionList[i - 1], pathPositionList[i]);
    return total;
}

// ---- movement -------------------------------------------------------------------------------

void MoveAlongPath::StartMoving() {
    if (!validSetup_) return;
    UpdatePathPositionList();
    if (pathPositionList.size() < 2) return;
    // The entity jumps to the first point, and lastPosition is set there as well, so the jump is
    // not counted as distance moved.
    entity().setPosition(pathPositionList[0]);
    nextPositionIndex = 1;
    nextPosition = pathPositionList[1];
    isMoving = true;
    totalDistance = GetTotalDistance();
    lastPosition = pathPositionList[0];
}

// The rebuild precedes drawing and moving so that all three use one set of positions. The lines
// are drawn even while the mover stands still.
void MoveAlongPath::onPhysicsStep() {
    if (!started_ || !validSetup_) return;
    UpdatePathPositionList();
    DrawDebugPath();
    DrawLine();
    if (isMoving) MoveStep();
}

void MoveAlongPath::MoveStep() {
    if (pathPositionList.size() < 2) return;
    engine::Entity& self = entity();
    const engine::Vec3 position = self.position();
    // Every point reached costs one step at rest: the next one is chosen instead of moving.
    if ((position - nextPosition).sqrMagnitude() < engine::kEqualityEpsilonSq) {
        OnReachTarget();
        return;
    }
    UpdateMovedDistance();
    const float progress = movedDistance / std::max(totalDistance, kMinTotalDistance);
    const float factor = speedCurve.Evaluate(progress);
    // A negative product is cut to 0, so the mover waits instead of backing away. Factor 1, speed
    // 2 and a 0.02 s step give a maxStep of 0.04.
    const float maxStep = std::max(0.0f, factor * moveSpeed * engine::Time::fixedDeltaTime());
    self.setPosition(moveTowards(position, nextPosition, maxStep));
}

// Adds up the real displacement since the last call, so a push from elsewhere counts too. With a
// length of 10, a sum of 10.02 starts over near 0.
void MoveAlongPath::UpdateMovedDistance() {
    const engine::Vec3 position = entity().position();
    movedDistance += engine::Vec3::distance(position, lastPosition);
    // Past the measured length a new lap begins, and with it the speed curve.
    if (movedDistance > totalDistance) movedDistance = 0.0001f;
    lastPosition = position;
}

// Chooses the next index. With three positions and moveBackToStartPos the targets run 1, 2, 1, 0,
// 1: the last position turns the direction and index 0 turns it back.
void MoveAlongPath::OnReachTarget() {
    const int n = static_cast<int>(pathPositionList.size());
    if (n == 0) return;
    int i = nextPositionIndex;
    if (i < 1) {
        i = i + 1;
        isMoveBackward = false;
    } else if (i < n - 1) {
        i = isMoveBackward ? i - 1 : i + 1;
    } else {
        switch (movementLoop) {
            // Index 0 becomes an ordinary target, so the mover travels back to it at the curve's
            // speed rather than jumping.
            case LoopType::moveToStartPos:
                i = 0;
                break;
            case LoopType::moveBackToStartPos:
                isMoveBackward = true;
                i = i - 1;
                break;
            // The index stays on the last position and isMoving stays true. The mover rests there,
            // yet nextPosition is refreshed each step, so it follows if that point is moved.
            case LoopType::stopWhenReachEndPos:
                break;
        }
    }
    // The path may have fewer points than when the index was chosen (never for a valid set-up,
    // whose point count is fixed by its type and debugLineNumber).
    i = std::clamp(i, 0, n - 1);
    nextPositionIndex = i;
    nextPosition = pathPositionList[static_cast<std::size_t>(i)];
}

// ---- drawing --------------------------------------------------------------------------------

engine::LineRenderer& MoveAlongPath::makeLine(const std::string& prefix, float width, engine::Color color,
                                              int sortingOrder) {
    // The line gets an entity of its own that is not parented to the mover, which is why onDestroy
    // has to remove it explicitly.
    engine::Entity& e = engine::World::current().createEntity(prefix + entity().name());
    engine::LineRenderer& line = e.addComponent<engine::LineRenderer>();
    line.useWorldSpace = true;
    line.width = width;
    line.startColor = color;
    line.endColor = color;
    line.roundJoins = true;
    line.roundCaps = true;
    line.sortingOrder = sortingOrder;
    return line;
}

void MoveAlongPath::DrawLine() {
    if (!drawPath) return;
    // Created at the first draw and then reused; the colour is taken at that moment, with its
    // alpha forced to opaque.
    if (!lr) lr = &makeLine(kPathLinePrefix, kLineWidth, pathColor.withAlpha(1.0f), kPathLineOrder);
    std::vector<engine::Vec2> points;
    points.reserve(pathPositionList.size());
    for (const engine::Vec3& p : pathPositionList) points.push_back(p.xy());
    lr->setPositions(std::move(points));
}

void MoveAlongPath::DrawDebugPath() {
    if (!drawDebug || pathPositionList.size() < 2) return;
    if (!debugLine_)
        debugLine_ = &makeLine(kDebugLinePrefix, kDebugLineWidth, engine::Palette::outline, kDebugLineOrder);
    std::vector<engine::Vec2> points;
    for (const engine::Vec3& p : pathPositionList) points.push_back(p.xy());
    debugLine_->setPositions(std::move(points));
}

void MoveAlongPath::onDestroy() {
    if (engine::LineRenderer* line = lr.get()) line->entity().destroy();
    if (engine::LineRenderer* line = debugLine_.get()) line->entity().destroy();
}
