#pragma once

#include <vector>

#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"

class Character;

// Collects the characters placed below it in a scene, on its first frame.
class BattleEnemyHolder final : public engine::Component {
    ENGINE_COMPONENT(BattleEnemyHolder, engine::Component)
public:
    std::vector<engine::Ref<Character>> enemyList;

protected:
    void onStart() override;
};
