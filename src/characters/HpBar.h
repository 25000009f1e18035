#pragma once

#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

class Character;

// The health bar above a character: coloured by the owner's side, its child "bar" scaled in x to
// the share of health left.
class HpBar final : public engine::Component {
    ENGINE_COMPONENT(HpBar, engine::Component)
public:
    engine::Ref<Character> ownerCharacter;
    engine::Ref<engine::Entity> bar;

    static void reflect(engine::Reflect<HpBar>&) {}

    void SetHpColorByOwnerFaction();
    void UpdateHealthBar(int currentHP, int maxHP);

protected:
    void onStart() override;

private:
    // Finds the owner and the bar once; the first hit may come before the bar's first frame.
    void findParts();
};
