#include "data/ArmyUpgradeData.h"

#include "data/ArmyDataGateway.h"

#include "data/DataManager.h"

namespace {
// The saved fields in file order. One list serves writing and reading, so the two cannot drift apart.
template <class Record, class Visit>
void savedFields(Record& data, Visit& field) {
    field("type", data.type);
    field("upgradeLevel", data.upgradeLevel);
    field("enhanceUpgradeLevel", data.enhanceUpgradeLevel);
}
}  // namespace

ArmyUpgradeData::ArmyUpgradeData(ArmyType armyType, int upgradeLvl, int enhanceLvl)
    : type(static_cast<int>(armyType)), upgradeLevel(upgradeLvl), enhanceUpgradeLevel(enhanceLvl) {}

void to_json(nlohmann::ordered_json& doc, const ArmyUpgradeData& data) {
    DataManager::FieldWriter writer(doc);
    savedFields(data, writer);
}

std::string readRecord(const nlohmann::ordered_json& doc, ArmyUpgradeData& data) {
    DataManager::FieldReader reader(doc);
    savedFields(data, reader);
    return reader.problem();
}

void clampLoaded(ArmyUpgradeData& data, std::vector<std::string>& notes) {
    // Only the levels that have soldier templates, and the enhancements one level can buy.
    DataManager::clampField("upgradeLevel", data.upgradeLevel, 1, ArmyDataGateway::kHighestUpgradeLevel, notes);
    DataManager::clampField("enhanceUpgradeLevel", data.enhanceUpgradeLevel, 0, ArmyDataGateway::kMostEnhancements,
                            notes);
}
