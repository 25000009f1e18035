/*
 * Rebuilds the list of trained soldiers, one row per kind with a positive count. updateDisplay
 * clears the container before laying out new rows, so repeated calls replace the list instead of
 * adding to it. It runs at start, on training and upgrade events until the component is destroyed,
 * and when other code calls it, as the popup does on opening.
 */
#include "ui/army/TrainedArmy.h"

#include "core/TransformEx.h"
#include "data/DataGateway.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"
#include "ui/army/ArmyInfo.h"

void TrainedArmy::reflect(engine::Reflect<TrainedArmy>& r) {
    r.field("armyInfoPrefab", &TrainedArmy::armyInfoPrefab).field("spacing", &TrainedArmy::spacing);
}

void TrainedArmy::onStart() {
    container = entity().findChild("Content");
    if (armyInfoPrefab) updateDisplay(ArmyType::unknown);
    if (DataGateway::army && !trained_.active()) {
        trained_ = DataGateway::army->OnArmyTrained.listen([this](ArmyType type) { OnArmyTrained(type); });
        upgraded_ = DataGateway::army->OnArmyUpgraded.listen([this] { OnArmyUpgraded(); });
    }
}

void TrainedArmy::onDestroy() {
    // A gateway started afresh since (tests) took its handlers with it: nothing to undo then.
    trained_.reset();
    upgraded_.reset();
}

void TrainedArmy::OnArmyTrained(ArmyType type) { updateDisplay(type); }

void TrainedArmy::OnArmyUpgraded() { updateDisplay(ArmyType::unknown); }

void TrainedArmy::updateDisplay(ArmyType newAddedType) {
    if (!DataGateway::army) return;
    trainedArmy = &DataGateway::army->getTrainedArmyData();
    if (trainedArmy->empty()) return;
    // Looked up here too, since another component can call this before onStart has run.
    if (!container) container = entity().findChild("Content");
    if (!container) return;
    TransformEx::Clear(*container);
    if (!armyInfoPrefab) return;
    // The old rows go at the end of the frame; the new ones are laid out from the left meanwhile.
    float x = 0.0f;
    for (const auto& [kind, count] : *trainedArmy) {
        if (count <= 0) continue;
        engine::Entity* row = engine::World::current().instantiate(armyInfoPrefab, container.get());
        if (!row) continue;
        if (auto* rect = row->getComponent<engine::RectTransform>()) {
            rect->anchoredPosition.x = x;
            // Rows advance by their own width plus the spacing: widths of 100 with a spacing of 10
            // put them at 0, 110 and 220.
            x += rect->sizeDelta.x + spacing;
        }
        if (auto* info = row->getComponent<ArmyInfo>()) info->Initdata(kind, count, kind == newAddedType);
    }
}
