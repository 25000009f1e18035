#pragma once

#include <vector>

#include "engine/Entity.h"
#include "engine/Reflect.h"
#include "engine/Template.h"

namespace engine {
class Collider2D;
}

// A trap that, the first time a soldier of the player's army touches it, creates its characters
// where it stands; they fight whoever comes into range without walking. It fires once.
class SpawnObjectsTrap final : public engine::Component {
    ENGINE_COMPONENT(SpawnObjectsTrap, engine::Component)
public:
    std::vector<engine::TemplatePtr> objectsToSpawn;
    bool activated = false;

    static void reflect(engine::Reflect<SpawnObjectsTrap>& r);

    void ActiveTrap();

protected:
    void onTriggerEnter(engine::Collider2D& other) override;
    void onContact(engine::Collision2D& collision) override;

private:
    void touchedBy(engine::Collider2D& other);
};
