#pragma once

#include <map>
#include <string>

#include "core/RewardChestSize.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

namespace engine {
class SpriteRenderer;
}

// A chest of gold on the rope's way in a puzzle phase. Its size picks its picture and scale (and
// weighs its share of the level's chest gold, written into goldAmount when the level starts). The
// first soldier without a coin bag who touches it takes the gold in a bag and the chest goes.
class RewardChest final : public engine::Component {
    ENGINE_COMPONENT(RewardChest, engine::Component)
public:
    using ChestSize = RewardChestSize;

    // Shown for a size whose picture the template leaves empty.
    static constexpr const char* kDefaultChestSpritePath = "Sprites/Chest-default";

    ChestSize size = ChestSize::SMALL;
    engine::Ref<engine::SpriteRenderer> chestRenderer;
    // Picture resource paths per size.
    std::string smallChestSprite;
    std::string mediumChestSprite;
    std::string bigChestSprite;
    float smallChestScale = 0.1f;
    float mediumChestScale = 0.13f;
    float bigChestScale = 0.17f;
    int goldAmount = 1;
    std::map<ChestSize, std::string> chestSprite;
    std::map<ChestSize, float> chestScale;
    std::string defaultChestSprite;
    bool opened = false;

    static void reflect(engine::Reflect<RewardChest>& r);

    void SetGold(int amount) { goldAmount = amount; }

protected:
    // First frame: picture and scale for the size.
    void onStart() override;
    // After the physics step in which a collider entered the chest's trigger: the opening test.
    void onTriggerEnter(engine::Collider2D& other) override;
};
