#include "puzzle/RopeBridge.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "characters/Character.h"
#include "core/EventInvoker.h"
#include "level/CheckpointManager.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/RaycastHit2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Polyline.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/EventSystem.h"
#include "puzzle/DragableObject.h"
#include "ui/UiManager.h"

void RopeBridge::reflect(engine::Reflect<RopeBridge>& r) {
    r.field("characterSpace", &RopeBridge::characterSpace)
        .field("transportDelay", &RopeBridge::transportDelay)
        .field("StartPoint", &RopeBridge::StartPoint)
        .field("EndPoint", &RopeBridge::EndPoint)
        .field("hookCollider", &RopeBridge::hookCollider)
        .field("hookSprite", &RopeBridge::hookSprite)
        .field("hookEvent", &RopeBridge::hookEvent);
}

void RopeBridge::onStart() {
    polylineRenderer = getComponent<engine::Polyline>();
    // The anchor is taken once: a later movement of the start entity is not followed.
    if (StartPoint) ropePositions.push_back(StartPoint->position().xy());
    solidLayer = engine::LayerMask::GetMask("SolidGround");

    mainCam = engine::Camera::main();
    if (engine::Collider2D* hook = hookCollider.get()) hookDragger = hook->entity().getComponent<DragableObject>();
    if (EventInvoker* events = hookEvent.get()) {
        enterToken_ = events->OnEventTriggerEnter2D.listen(this, &RopeBridge::_OnHookTriggerEnter2D);
        exitToken_ = events->OnEventTriggerExit2D.listen(this, &RopeBridge::_OnHookTriggerExit2D);
    }
    paintHook(kHookFree);
    ownPhase_ = entity().getComponentInParent<PhaseManager>();
    updateHookParking();
}

bool RopeBridge::hookParked() const {
    const PhaseManager* owner = phaseOwner ? phaseOwner.get() : ownPhase_.get();
    // A rope that belongs to no phase (a showcase, a test bench) is always in play.
    if (!owner) return false;
    return !phaseStarted_ || owner->onSceneChanging;
}

// The walls around the view travel with the camera; a hook in the physics world would be shoved
// by a wall sweeping over it on the camera's way to its phase. So until its phase has started and
// the camera has arrived, the hook is out of the physics world and cannot be dragged.
void RopeBridge::updateHookParking() {
    const bool parked = hookParked();
    engine::Collider2D* hook = hookCollider.get();
    if (!hook) return;
    if (auto* body = hook->entity().getComponent<engine::Rigidbody2D>(); body && body->enabled() == parked)
        body->setEnabled(!parked);
    if (DragableObject* dragger = hookDragger.get(); dragger && dragger->enabled() == parked)
        dragger->setEnabled(!parked);
}

void RopeBridge::onDestroy() {
    // The hook is a child of the rope and may be gone first; then its events went with it, and
    // the scoped subscriptions have nothing to undo.
    enterToken_.reset();
    exitToken_.reset();
}

void RopeBridge::onPhysicsStep() { updateRope(); }

engine::Vec3 RopeBridge::hookPosition() const { return EndPoint ? EndPoint->position() : engine::Vec3{}; }

void RopeBridge::updateRope() {
    // Without a hook there is no free end to wrap, draw or unwrap against.
    if (!EndPoint) return;
    if (!ropePositions.empty()) wrapTest();
    // Drawn before the unwrap test, so a bend released in this step still shows for this step.
    DrawSimpleRope();
    handleRopeUnwrapt();
}

void RopeBridge::wrapTest() {
    const engine::Vec2 hook = hookPosition().xy();
    const engine::Vec2 last = ropePositions.back();
    const float distance = engine::Vec2::distance(hook, last);
    const engine::Vec2 dir = (last - hook).normalized();
    // Obstacles moved by game code since the last step must be where the ray looks for them.
    engine::Physics2D::syncTransforms();
    const auto hit = engine::Physics2D::raycast(hook, dir, distance - rayShortening, solidLayer);
    if (!hit || !hit->collider) return;
    // Boxes, circles and edges on the solid layer never bend the rope: it passes through them.
    const auto* polygon = dynamic_cast<const engine::PolygonCollider2D*>(hit->collider.get());
    if (!polygon) return;
    addNecessaryPoints(closestVertex(*hit, *polygon), polygon->entity());
}

engine::Vec2 RopeBridge::closestVertex(const engine::RaycastHit2D& hit, const engine::PolygonCollider2D& polyCollider) {
    // Keyed by distance, so a later vertex at exactly the same distance replaces an earlier one.
    std::map<float, engine::Vec2> byDistance;
    const engine::Entity& owner = polyCollider.entity();
    for (const engine::Vec2& local : polyCollider.points()) {
        const engine::Vec2 world = owner.transformPoint(local);
        byDistance[engine::Vec2::distance(hit.point, world)] = world;
    }
    if (byDistance.empty()) return {};
    return byDistance.begin()->second;
}

double RopeBridge::angleBetween(engine::Vec2 u, engine::Vec2 v) {
    const double ux = u.x, uy = u.y, vx = v.x, vy = v.y;
    const double lengths = std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
    if (lengths < 1e-15) return 0.0;
    const double cosine = std::clamp((ux * vx + uy * vy) / lengths, -1.0, 1.0);
    return std::acos(cosine) * (180.0 / std::numbers::pi);
}

void RopeBridge::addNecessaryPoints(engine::Vec2 hingePoint, engine::Entity& collidedObject) {
    // The hook resting against the obstacle of the last bend finds that same vertex again.
    if (!ropePositions.empty() && engine::Vec2::approxEqual(hingePoint, ropePositions.back())) return;
    collidedObjects.emplace_back(collidedObject);
    ropePositions.push_back(hingePoint);
}

void RopeBridge::handleRopeUnwrapt() {
    if (ropePositions.size() < 2) return;
    const std::size_t n = ropePositions.size();
    const engine::Entity* obstacle = collidedObjects[n - 2].get();
    // An obstacle destroyed while it holds the last bend leaves nothing to bend around: the bend
    // goes, and the rope keeps updating from the bend before it.
    if (!obstacle) {
        unwrapLastPos();
        return;
    }
    const engine::Vec2 a = ropePositions[n - 2];
    const engine::Vec2 b = ropePositions[n - 1];
    const engine::Vec2 c = obstacle->position().xy();
    const engine::Vec2 h = hookPosition().xy();
    const double alpha = angleBetween(a - b, c - b);
    const double beta = angleBetween(h - b, c - b);
    drawDebugPoint(b, engine::Color{0.0f, 1.0f, 0.0f});
    drawDebugPoint(a, engine::Color{0.0f, 1.0f, 1.0f});
    // Strict: the hook exactly on the straight continuation of A-B keeps the bend.
    if (beta > unwrapThreshold - alpha) unwrapLastPos();
}

void RopeBridge::unwrapLastPos() {
    if (ropePositions.size() < 2) return;  // the start point is never removed
    ropePositions.pop_back();
    collidedObjects.pop_back();
}

void RopeBridge::DrawSimpleRope() {
    if (!polylineRenderer) return;
    // The engine's polyline draws its points in world units, so the rope's world points are
    // handed over as they are: the start, the bends, then the hook.
    std::vector<engine::Vec2> points = ropePositions;
    points.push_back(hookPosition().xy());
    polylineRenderer->setPoints(std::move(points));
}

// The engine has no debug overlay in the game, so the marker crosses of the bends are not drawn;
// the call is kept where the unwrap test makes it so that an overlay can be plugged in here.
void RopeBridge::drawDebugPoint(engine::Vec2 /*point*/, engine::Color /*color*/) {}

// ---- the hook and the soldiers' crossing ----------------------------------------------------

void RopeBridge::OnPhaseStart() {
    phaseStarted_ = true;
    engine::Entity* departure = entity().findChild("DeparturePoint");
    currentSlotPos = departure ? departure->position() : entity().position();
    buildCharacterList();
    updateMoveNotice();  // a hook already lying on the checkpoint asks for the hold at once
}

void RopeBridge::buildCharacterList() {
    LevelManager* level = GameManager::Instance().currentLevelManager.get();
    if (!level || level->armyList.empty()) return;
    for (const engine::Ref<engine::Entity>& soldier : level->armyList) {
        engine::Entity* e = soldier.get();
        Character* character = e ? e->getComponent<Character>() : nullptr;
        if (!character || character->isDead) continue;
        e->setPosition(getSlotPos(*e));
        // Lined up ahead of the camera, which is still travelling to this phase.
        e->restartViewCheck();
        characterList.emplace_back(*e);
        character->currentPhaseManager = phaseOwner;
        character->reachCheckpoint = false;
    }
}

engine::Vec3 RopeBridge::getSlotPos(engine::Entity& character) {
    const float pivot = character.position().y;
    const engine::Entity* foot = character.findChild("FootPosition");
    const float feet = foot ? foot->position().y : pivot;
    const engine::Vec3 slot{currentSlotPos.x, currentSlotPos.y + (pivot - feet) * 0.5f, currentSlotPos.z};
    currentSlotPos.x -= characterSpace;
    return slot;
}

void RopeBridge::onFrame() {
    updateHookParking();
    updateMoveNotice();
    if (lastTransport > 0.0f) lastTransport -= engine::Time::deltaTime();
    if (!readyToMove) return;
    if (const DragableObject* dragger = hookDragger.get(); dragger && dragger->isDragging()) return;
    engine::Vec2 pointer;
    if (!DragableObject::pointerWorldPoint(mainCam, pointer)) return;
    if (!engine::Input::getPointer()) return;
    // A finger held on a button (the pause button over the play field) sends nobody.
    if (engine::EventSystem::pressTakenByUI()) return;
    if (const engine::Collider2D* hook = hookCollider.get(); hook && hook->overlapPoint(pointer)) return;
    if (lastTransport <= 0.0f) moveCharacter();
}

void RopeBridge::moveCharacter() {
    // A layer-11 area without a checkpoint has nowhere to line the soldiers up: nobody leaves.
    CheckpointManager* target = checkpoint.get();
    if (!target) return;
    // A soldier that died or went away while it waited is passed over, so the next one leaves in
    // its place and the queue never stalls on it.
    while (!characterList.empty()) {
        engine::Entity* soldier = characterList.front().get();
        characterList.erase(characterList.begin());
        Character* character = soldier ? soldier->getComponent<Character>() : nullptr;
        if (!character || character->isDead) continue;
        lastTransport = transportDelay;
        character->StartFollowRope(*this, *target);
        updateMoveNotice();
        return;
    }
    updateMoveNotice();
}

bool RopeBridge::hasSoldierToSend() const {
    for (const engine::Ref<engine::Entity>& soldier : characterList) {
        const Character* character = soldier ? soldier->getComponent<Character>() : nullptr;
        if (character && !character->isDead) return true;
    }
    return false;
}

void RopeBridge::updateMoveNotice() {
    const bool wanted = readyToMove && hasSoldierToSend();
    if (wanted == noticeUp_) return;
    noticeUp_ = wanted;
    UiManager::Instance().setMoveNotification(wanted);
}

void RopeBridge::moveCharacters() {
    if (lastTransport <= 0.0f) moveCharacter();
}

std::vector<engine::Vec3> RopeBridge::getPath() const {
    std::vector<engine::Vec3> path;
    path.reserve(ropePositions.size() + 1);
    for (const engine::Vec2& point : ropePositions) path.emplace_back(point, 0.0f);
    path.push_back(hookPosition());
    return path;
}

void RopeBridge::addUser() {
    ++users;
    if (DragableObject* dragger = hookDragger.get()) dragger->setLocked(true);
}

void RopeBridge::releaseUser() {
    --users;
    if (users <= 0)
        if (DragableObject* dragger = hookDragger.get()) dragger->setLocked(false);
}

void RopeBridge::_OnHookTriggerEnter2D(engine::Collider2D& collision) {
    engine::Entity& other = collision.entity();
    if (other.layer() != checkPointLayer) return;
    readyToMove = true;
    checkpoint = other.getComponent<CheckpointManager>();
    updateMoveNotice();
    paintHook(kHookOnCheckpoint);
}

void RopeBridge::_OnHookTriggerExit2D(engine::Collider2D& collision) {
    if (collision.entity().layer() != checkPointLayer) return;
    readyToMove = false;
    paintHook(kHookFree);
    updateMoveNotice();
    checkpoint.reset();
}

void RopeBridge::paintHook(engine::Color color) {
    if (engine::SpriteRenderer* sprite = hookSprite.get()) sprite->color = color;
}
