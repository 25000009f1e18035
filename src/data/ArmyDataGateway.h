#pragma once

#include <array>
#include <map>
#include <string>

#include "core/ArmyType.h"
#include "data/ArmyUpgradeData.h"
#include "platform/engine/Event.h"

// The player's army, per soldier kind: its upgrade record and its trained count, loaded at
// startup and kept in memory. Upgrades are saved at once; enhancements and trained counts when
// the screens that change them ask for it.
class ArmyDataGateway final {
public:
    std::map<ArmyType, ArmyUpgradeData> upgradeData;
    // Keyed in ArmyType order, which is also the order of availableArmyType.
    std::map<ArmyType, int> trainedData;
    const std::array<ArmyType, 2> availableArmyType{ArmyType::Swordman, ArmyType::Archer};
    engine::Event<ArmyType> OnArmyTrained;
    engine::Event<> OnArmyUpgraded;
    std::string upgradeStoredPath;
    std::string trainedStoredPath;

    ArmyDataGateway();

    // The live record, the same object every time. A kind without records is an error; it gets a
    // level-1 record that belongs to no file.
    ArmyUpgradeData& getUpgradeInfo(ArmyType type);
    int getCurrentUpgradeLevel(ArmyType type) { return getUpgradeInfo(type).upgradeLevel; }

    std::map<ArmyType, int>& getTrainedArmyData() { return trainedData; }
    int getTrainedArmyInfo(ArmyType type) const;
    // Only the player's kinds count against the army size limit.
    int getTotalTrainedArmy() const;

    void trainArmy(ArmyType type, int amount);
    void upgradeArmy(ArmyType type);
    void enhanceLevelUpgrade(ArmyType type);

    void saveUpgradeDataType(ArmyType type);
    void saveUpgradeData();
    void saveTrainedDataType(ArmyType type);
    void saveTrainedData();

    void loadUpgradeData();
    void loadTrainedData();

    ArmyType getRandomArmyType() const;

    static constexpr int kMostEnhancements = 3;
    // Soldier templates exist for levels 1 to 6 of each kind.
    static constexpr int kHighestUpgradeLevel = 6;

private:

    std::string upgradeFile(ArmyType type) const;
    std::string trainedFile(ArmyType type) const;
    ArmyUpgradeData* findUpgrade(ArmyType type);

    ArmyUpgradeData unsavedUpgrade_{ArmyType::unknown, 1, 0};
};
