#include "data/DataGateway.h"

#include <gtest/gtest.h>

#include "engine/DataFolder.h"
#include "support/TestWorld.h"

namespace {

class DataGatewayTest : public ::testing::Test {
protected:
    void SetUp() override { engine::setDataFolder(dir.path()); }
    void TearDown() override {
        DataGateway::player.reset();
        DataGateway::army.reset();
    }

    testing_support::TempDir dir;
};

TEST_F(DataGatewayTest, InitLoadsTheProfileAndTheArmyThenAnnouncesOnce) {
    dir.write("player.dat", R"({"gold": 77})");
    dir.write("armyTrainedArcher.dat", R"({"amount": 4})");
    int announced = 0;
    const engine::ScopedSubscription<> ready(DataGateway::DataIsReady, DataGateway::DataIsReady.subscribe([&] {
        ++announced;
        ASSERT_TRUE(DataGateway::player && DataGateway::army);
        EXPECT_EQ(DataGateway::player->GetGold(), 77);
        EXPECT_EQ(DataGateway::army->getTrainedArmyInfo(ArmyType::Archer), 4);
    }));

    DataGateway::Init();

    EXPECT_EQ(announced, 1);
}

TEST_F(DataGatewayTest, InitAgainStartsOverFromTheCurrentDataFolder) {
    DataGateway::Init();
    DataGateway::player->addGold(30);
    DataGateway::army->trainArmy(ArmyType::Swordman, 2);
    testing_support::TempDir other;
    engine::setDataFolder(other.path());

    DataGateway::Init();

    EXPECT_EQ(DataGateway::player->storedPath, other.path() + "/player.dat");
    EXPECT_EQ(DataGateway::player->GetGold(), 0);
    EXPECT_EQ(DataGateway::army->getTrainedArmyInfo(ArmyType::Swordman), 1);
}

}  // namespace
