/*
 * Saves a trained-soldier record to a temporary file and loads it back, fixing the field name
 * "amount" that existing files depend on.
 */
#include "data/ArmyTrainedData.h"

#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "support/TestWorld.h"

namespace {

TEST(ArmyTrainedDataTest, IsSavedAndReadUnderItsFieldName) {
    testing_support::TempDir dir;

    DataManager::saveData(dir.file("trained.dat"), ArmyTrainedData{9});

    EXPECT_EQ(nlohmann::ordered_json::parse(dir.read("trained.dat")).dump(), R"({"amount":9})");
    EXPECT_EQ(DataManager::loadData(dir.file("trained.dat"), ArmyTrainedData{}).amount, 9);
}

}  // namespace
