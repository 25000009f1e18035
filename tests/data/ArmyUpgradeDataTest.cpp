/*
 * Checks the JSON names, order and numeric kind of a saved upgrade record, and how a partial file
 * is merged with the defaults passed to the loader.
 */
#include "data/ArmyUpgradeData.h"

#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "support/TestWorld.h"

namespace {

TEST(ArmyUpgradeDataTest, IsSavedUnderItsFieldNamesWithTheKindByNumber) {
    testing_support::TempDir dir;

    DataManager::saveData(dir.file("up.dat"), ArmyUpgradeData(ArmyType::Archer, 4, 2));

    EXPECT_EQ(nlohmann::ordered_json::parse(dir.read("up.dat")).dump(),
              R"({"type":2,"upgradeLevel":4,"enhanceUpgradeLevel":2})");
}

// The file has no "type", so the kind must come from the default record, while both levels are
// replaced.
TEST(ArmyUpgradeDataTest, ReadsTheSavedFieldsOverTheKindDefaults) {
    testing_support::TempDir dir;
    dir.write("up.dat", R"({"upgradeLevel": 6, "enhanceUpgradeLevel": 1})");

    const ArmyUpgradeData data = DataManager::loadData(dir.file("up.dat"), ArmyUpgradeData(ArmyType::Swordman, 1, 0));

    EXPECT_EQ(data.type, static_cast<int>(ArmyType::Swordman));
    EXPECT_EQ(data.upgradeLevel, 6);
    EXPECT_EQ(data.enhanceUpgradeLevel, 1);
}

}  // namespace
