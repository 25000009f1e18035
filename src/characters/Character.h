#pragma once

#include "core/GameManager.h"
#include "engine/Entity.h"
#include "engine/Reflect.h"

// A soldier of the player's army or a goblin: stats, health, state machine, movement and combat.
// Only the side it fights on exists yet (the character registry needs it); the rest arrives with
// the character work.
class Character final : public engine::Component {
    ENGINE_COMPONENT(Character, engine::Component)
public:
    GameManager::Faction selfFaction = GameManager::Faction::PlayerArmy;

    static void reflect(engine::Reflect<Character>& r) { r.field("selfFaction", &Character::selfFaction); }
};
