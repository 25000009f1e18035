#include "level/CoinBag.h"

#include <algorithm>
#include <cmath>

#include "characters/Character.h"
#include "core/Global.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "platform/engine/Time.h"
#include "platform/physics/DistanceJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "ui/UiManager.h"

namespace {
// A threshold authored at or below the camera's distance would leave no radius at all, and a bag
// closing in by a share of the remaining way would never quite get there: the phase waiting for
// it would never end. Such a bag still arrives this close.
constexpr float kSmallestArrivalRadius = 0.01f;
}  // namespace

void CoinBag::reflect(engine::Reflect<CoinBag>& r) {
    r.field("startDisapearDistanceWithCoinUi", &CoinBag::startDisapearDistanceWithCoinUi)
        .field("flySpeed", &CoinBag::flySpeed);
}

void CoinBag::onStart() {
    mainCam = engine::Camera::main();
    rigid = entity().getComponent<engine::Rigidbody2D>();
}

void CoinBag::Init(engine::Rigidbody2D& rigidbodyOwner, int goldAmount) {
    if (engine::DistanceJoint2D* joint = entity().getComponent<engine::DistanceJoint2D>())
        joint->setConnectedBody(&rigidbodyOwner);
    ownerCharacter = rigidbodyOwner.entity().getComponent<Character>();
    holdingGold = goldAmount;
}

void CoinBag::FlyToAddGold() {
    // The bag may be let go in the frame it was made, before its first frame found the body.
    if (!rigid) rigid = entity().getComponent<engine::Rigidbody2D>();
    if (engine::Rigidbody2D* body = rigid.get()) body->setGravityScale(0.0f);
    if (engine::DistanceJoint2D* joint = entity().getComponent<engine::DistanceJoint2D>()) joint->destroySelf();
    // Delivered gold no longer hangs on its carrier: a soldier who falls while the bag is on its
    // way (a goblin at the checkpoint) does not take the bag and its gold down with it.
    entity().setParent(nullptr, true);
    isDisapear = true;
}

float CoinBag::arrivalRadius() const {
    const float slant = startDisapearDistanceWithCoinUi;
    const float planarSq = slant * slant - kAuthoredCameraDistance * kAuthoredCameraDistance;
    return std::max(planarSq > 0.0f ? std::sqrt(planarSq) : 0.0f, kSmallestArrivalRadius);
}

std::optional<engine::Rect> CoinBag::goldDisplayRect() const {
    // Asking for the UI manager when there is none would make an empty one.
    if (!UiManager::hasInstance()) return std::nullopt;
    engine::UIText* display = UiManager::Instance().goldDisplay.get();
    if (!display) return std::nullopt;
    const engine::RectTransform* rect = display->entity().getComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    return rect->pixelRect();
}

const engine::Camera* CoinBag::camera() const {
    // The camera may have been replaced since the first frame (a scene that brings its own).
    return mainCam ? mainCam.get() : engine::Camera::main();
}

std::optional<engine::Vec2> CoinBag::goldDisplayPoint() const {
    const std::optional<engine::Rect> pixels = goldDisplayRect();
    const engine::Camera* cam = camera();
    if (!pixels || !cam) return std::nullopt;
    // The same output size the display was laid out in, so both sides agree on the pixel.
    return cam->screenToWorld(pixels->center(), engine::UiLayout::outputSize());
}

void CoinBag::onPhysicsStep() {
    if (!isDisapear) return;
    // With no display to fly to, the gold is handed in at once, so the phase never waits for ever.
    if (!goldDisplayRect()) {
        arrive();
        return;
    }
    // Without a camera there is no way to the display yet: the bag waits where it is.
    const std::optional<engine::Vec2> target = goldDisplayPoint();
    if (!target) return;
    const float radius = arrivalRadius();
    if ((*target - entity().position().xy()).sqrMagnitude() <= radius * radius) {
        arrive();
        return;
    }
    MoveToGoldDisplay();
}

void CoinBag::MoveToGoldDisplay() {
    const std::optional<engine::Vec2> target = goldDisplayPoint();
    if (!target) return;
    const engine::Vec2 p = entity().position().xy();
    const float f = std::clamp(flySpeed * engine::Time::fixedDeltaTime(), 0.0f, 1.0f);
    const engine::Vec2 next = p + (*target - p) * f;
    if (!rigid) rigid = entity().getComponent<engine::Rigidbody2D>();
    if (engine::Rigidbody2D* body = rigid.get()) {
        body->movePosition(next);
    } else {
        const engine::Vec3 at = entity().position();
        entity().setPosition({next.x, next.y, at.z});
    }
}

void CoinBag::arrive() {
    // Several physics steps can run before the end of the frame removes the bag: the gold is
    // added on the first of them only.
    isDisapear = false;
    Global::AdjustGold(holdingGold);
    if (GameManager::hasInstance())
        if (LevelManager* level = GameManager::Instance().currentLevelManager.get())
            if (PhaseManager* phase = level->currentPhaseManager.get())
                std::erase_if(phase->pickedCoinbag,
                              [this](const engine::Ref<CoinBag>& bag) { return bag.get() == this; });
    entity().destroy();
}
