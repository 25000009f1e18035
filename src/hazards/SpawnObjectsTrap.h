#pragma once

#include <vector>

#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/Template.h"

namespace engine {
class Collider2D;
}

// A trap that, the first time a soldier of the player's army touches it, creates its characters
// where it stands; they fight whoever comes into range without walking. It fires once. The
// characters it released belong to it: they go when it goes, so when the phase clears its traps
// its goblins leave with it instead of standing on beside the celebrating soldiers.
class SpawnObjectsTrap final : public engine::Component {
    ENGINE_COMPONENT(SpawnObjectsTrap, engine::Component)
public:
    std::vector<engine::TemplatePtr> objectsToSpawn;
    bool activated = false;
    // What ActiveTrap created, in spawn order; entries read empty once their entity is gone.
    std::vector<engine::Ref<engine::Entity>> spawnedObjects;

    static void reflect(engine::Reflect<SpawnObjectsTrap>& r);

    void ActiveTrap();

protected:
    void onTriggerEnter(engine::Collider2D& other) override;
    void onContact(engine::Collision2D& collision) override;
    void onDestroy() override;

private:
    void touchedBy(engine::Collider2D& other);
};
