#include "data/ArmyDataGateway.h"

#include <algorithm>
#include <limits>

#include "data/ArmyTrainedData.h"
#include "data/DataGateway.h"
#include "data/DataManager.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {
std::string kindName(ArmyType type) { return std::string(armyTypeName(type)); }
}  // namespace

ArmyDataGateway::ArmyDataGateway()
    : upgradeStoredPath(engine::dataFolder() + "/armyUpgraded"),
      trainedStoredPath(engine::dataFolder() + "/armyTrained") {
    // The game never writes files under the bare prefixes, so whatever lies there is stray.
    DataManager::removeFile(upgradeStoredPath);
    DataManager::removeFile(trainedStoredPath);
    loadUpgradeData();
    loadTrainedData();
}

ArmyUpgradeData& ArmyDataGateway::getUpgradeInfo(ArmyType type) {
    if (ArmyUpgradeData* found = findUpgrade(type)) return *found;
    engine::Log::error("No upgrade record for army type " + kindName(type));
    unsavedUpgrade_ = ArmyUpgradeData(type, 1, 0);
    return unsavedUpgrade_;
}

int ArmyDataGateway::getTrainedArmyInfo(ArmyType type) const {
    const auto found = trainedData.find(type);
    return found == trainedData.end() ? 0 : found->second;
}

int ArmyDataGateway::getTotalTrainedArmy() const {
    int total = 0;
    for (ArmyType kind : availableArmyType) total += getTrainedArmyInfo(kind);
    return total;
}

void ArmyDataGateway::trainArmy(ArmyType type, int amount) {
    const auto found = trainedData.find(type);
    // Adding an entry here would put the kind into every army the level spawns.
    if (found == trainedData.end()) {
        engine::Log::error("No trained soldiers of army type " + kindName(type) + " to add to");
        return;
    }
    found->second += amount;
    OnArmyTrained.raise(type);
}

void ArmyDataGateway::upgradeArmy(ArmyType type) {
    ArmyUpgradeData* record = findUpgrade(type);
    if (!record) {
        engine::Log::error("No upgrade record for army type " + kindName(type));
        return;
    }
    record->upgradeLevel += 1;
    record->enhanceUpgradeLevel = 0;  // enhancements are bought anew at every level
    saveUpgradeDataType(type);
    OnArmyUpgraded.raise();
}

void ArmyDataGateway::enhanceLevelUpgrade(ArmyType type) {
    ArmyUpgradeData* record = findUpgrade(type);
    if (!record) {
        engine::Log::error("No upgrade record for army type " + kindName(type));
        return;
    }
    if (record->enhanceUpgradeLevel < kMostEnhancements) record->enhanceUpgradeLevel += 1;
}

void ArmyDataGateway::saveUpgradeDataType(ArmyType type) {
    if (const ArmyUpgradeData* record = findUpgrade(type)) DataManager::saveData(upgradeFile(type), *record);
}

void ArmyDataGateway::saveUpgradeData() {
    for (ArmyType kind : availableArmyType) saveUpgradeDataType(kind);
}

void ArmyDataGateway::saveTrainedDataType(ArmyType type) {
    const auto found = trainedData.find(type);
    if (found != trainedData.end()) DataManager::saveData(trainedFile(type), ArmyTrainedData{found->second});
}

void ArmyDataGateway::saveTrainedData() {
    for (ArmyType kind : availableArmyType) saveTrainedDataType(kind);
}

// A hand-edited file can hold any number. A level outside the soldier templates has no soldier
// to spawn (the kind would silently drop out of the army): the record itself loads within the
// levels and enhancements the game has (clampLoaded of ArmyUpgradeData). More soldiers than the
// army limit allows would all be spawned at the next level start (a million of them exhaust the
// memory): that bound needs the profile, so it is applied here.
void ArmyDataGateway::loadUpgradeData() {
    for (ArmyType kind : availableArmyType)
        upgradeData.insert_or_assign(kind, DataManager::loadData(upgradeFile(kind), ArmyUpgradeData(kind, 1, 0)));
}

void ArmyDataGateway::loadTrainedData() {
    // The limit is the profile's, loaded before the army; without a profile nothing bounds it.
    int room = DataGateway::player ? std::max(0, DataGateway::player->getArmyLimit()) : std::numeric_limits<int>::max();
    for (ArmyType kind : availableArmyType) {
        const int saved = DataManager::loadData(trainedFile(kind), ArmyTrainedData{}).amount;
        const int amount = std::clamp(saved, 0, room);
        if (amount != saved)
            engine::Log::warning("Saved army: " + std::to_string(saved) + " trained " + kindName(kind) +
                                 " do not fit the army limit; using " + std::to_string(amount));
        room -= amount;
        trainedData.insert_or_assign(kind, amount);
    }
}

ArmyType ArmyDataGateway::getRandomArmyType() const {
    return availableArmyType[static_cast<std::size_t>(
        engine::Random::range(0, static_cast<int>(availableArmyType.size())))];
}

std::string ArmyDataGateway::upgradeFile(ArmyType type) const { return upgradeStoredPath + kindName(type) + ".dat"; }

std::string ArmyDataGateway::trainedFile(ArmyType type) const { return trainedStoredPath + kindName(type) + ".dat"; }

ArmyUpgradeData* ArmyDataGateway::findUpgrade(ArmyType type) {
    const auto found = upgradeData.find(type);
    return found == upgradeData.end() ? nullptr : &found->second;
}
