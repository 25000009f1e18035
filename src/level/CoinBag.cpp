#include "level/CoinBag.h"

#include "characters/Character.h"
#include "physics/DistanceJoint2D.h"
#include "physics/Rigidbody2D.h"
#include "render/Camera.h"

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
    isDisapear = true;
}

void CoinBag::onPhysicsStep() {
    if (!isDisapear) return;
    // The flight to the in-game gold display (a step toward the display's world point, and on
    // arrival the gold added, the bag taken off the phase's list and destroyed) is added together
    // with that display. Until then a released bag stays where it was let go.
}
