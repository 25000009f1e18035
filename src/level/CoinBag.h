#pragma once

#include "engine/Entity.h"
#include "engine/Reflect.h"
#include "engine/Ref.h"

class Character;
namespace engine {
class Camera;
class Rigidbody2D;
}  // namespace engine

// A bag of chest gold hanging from the soldier who opened the chest, released at the phase's end
// to fly to the gold display.
class CoinBag final : public engine::Component {
    ENGINE_COMPONENT(CoinBag, engine::Component)
public:
    bool isDisapear = false;
    float startDisapearDistanceWithCoinUi = 10.05f;
    engine::Ref<engine::Rigidbody2D> rigid;
    engine::Ref<engine::Camera> mainCam;
    float flySpeed = 1.0f;
    engine::Ref<Character> ownerCharacter;
    int holdingGold = 0;

    static void reflect(engine::Reflect<CoinBag>& r);

    // Hangs the bag from the carrier's body and records the gold it holds.
    void Init(engine::Rigidbody2D& rigidbodyOwner, int goldAmount);
    // Lets go of the carrier: no gravity, no joint, and the bag is marked as on its way. The
    // flight itself (MoveToGoldDisplay, the arrival that adds the gold) comes with the in-game
    // gold display; until then a released bag stays where it was let go.
    void FlyToAddGold();

protected:
    void onStart() override;
    void onPhysicsStep() override;
};
