#pragma once

#include <map>

#include "core/ArmyType.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/Template.h"

class ArmyDataGateway;

// The list of trained soldiers in the army popup: one row per kind with soldiers, rebuilt on
// every training (the trained kind's row punches) and every upgrade (the avatars show the new
// level). The rows sit side by side in the child "Content".
class TrainedArmy final : public engine::Component {
    ENGINE_COMPONENT(TrainedArmy, engine::Component)
public:
    engine::TemplatePtr armyInfoPrefab;
    engine::Ref<engine::Entity> container;
    // The saved army's own table of trained counts, set by each rebuild.
    std::map<ArmyType, int>* trainedArmy = nullptr;
    // Room between two rows, in reference units.
    float spacing = 16.0f;

    static void reflect(engine::Reflect<TrainedArmy>& r);

    void updateDisplay(ArmyType newAddedType);
    void OnArmyTrained(ArmyType type);
    void OnArmyUpgraded();

protected:
    void onStart() override;
    void onDestroy() override;

private:
    // The gateway whose events the list listens to: it outlives the list in a run, but a test may
    // start the saved data afresh, and then the old one is gone and must not be touched.
    engine::ScopedSubscription<ArmyType> trained_;
    engine::ScopedSubscription<> upgraded_;
};
