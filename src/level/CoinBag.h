#pragma once

#include <optional>

#include "platform/engine/Entity.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/render/Rect.h"

class Character;
namespace engine {
class Camera;
class Rigidbody2D;
}  // namespace engine

// A bag of chest gold hanging from the soldier who opened the chest, released at the phase's end
// to fly to the gold display, where it adds its gold to the player's purse and goes.
class CoinBag final : public engine::Component {
    ENGINE_COMPONENT(CoinBag, engine::Component)
public:
    // The play plane's distance from the camera that startDisapearDistanceWithCoinUi was chosen
    // for: the authored value is a slant distance from the camera's plane, so the bag arrives
    // within sqrt(value^2 - this^2) of the display in x and y, whatever the camera's depth.
    static constexpr float kAuthoredCameraDistance = 10.0f;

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
    // Lets go of the carrier: no gravity, no joint, no longer the carrier's child, and the bag is
    // marked as on its way.
    void FlyToAddGold();
    // One step of the flight: a share (flySpeed x physics step) of the remaining way in x and y.
    void MoveToGoldDisplay();

    // How near the gold display, in x and y, the bag counts as arrived.
    float arrivalRadius() const;
    // The gold display's rectangle in output pixels; nothing when no display is on the screen.
    std::optional<engine::Rect> goldDisplayRect() const;
    // The gold display's centre as a point of the play plane seen through the main camera;
    // nothing when there is no display on the screen or no camera to see it through.
    std::optional<engine::Vec2> goldDisplayPoint() const;

protected:
    // First frame: the main camera and the own body.
    void onStart() override;
    // Every physics step while released: arrival test, else one step of flight.
    void onPhysicsStep() override;

private:
    const engine::Camera* camera() const;
    // Adds the gold, leaves the phase's list of bags and destroys the bag. Runs once.
    void arrive();
};
