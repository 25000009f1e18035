/*
 * Checks how the player's army records are loaded, changed and saved, using a temporary data
 * folder. Constructing a gateway reads the per-kind files in the current folder and fills in
 * starting values for what it can't load, so a test writes its files before it constructs one.
 * Changes are then made in memory, and a second gateway built on the same folder shows what has
 * really reached the disk. Upgrading saves by itself, while training and enhancing wait for an
 * explicit save.
 */
#include "data/ArmyDataGateway.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "support/TestWorld.h"

using engine::LogLevel;

namespace {

// The data folder is a global setting that a gateway picks up when it is constructed, so SetUp has
// to point it at this test's own directory before the test body runs.
class ArmyDataGatewayTest : public ::testing::Test {
protected:
    void SetUp() override { engine::setDataFolder(dir.path()); }

    testing_support::TempDir dir;
};

TEST_F(ArmyDataGatewayTest, ANewPlayerHasOneSoldierOfEachKindAtLevelOneAndNoFiles) {
    ArmyDataGateway army;

    for (ArmyType kind : {ArmyType::Swordman, ArmyType::Archer}) {
        SCOPED_TRACE(armyTypeName(kind));
        EXPECT_EQ(army.getCurrentUpgradeLevel(kind), 1);
        EXPECT_EQ(army.getUpgradeInfo(kind).enhanceUpgradeLevel, 0);
        EXPECT_EQ(army.getUpgradeInfo(kind).type, static_cast<int>(kind));
        EXPECT_EQ(army.getTrainedArmyInfo(kind), 1);
    }
    EXPECT_EQ(army.getTotalTrainedArmy(), 2);
    // The stored paths are bare prefixes. A kind's file name adds the kind's name and ".dat", as
    // in armyUpgradedArcher.dat.
    EXPECT_EQ(army.upgradeStoredPath, dir.path() + "/armyUpgraded");
    EXPECT_EQ(army.trainedStoredPath, dir.path() + "/armyTrained");
    // Construction must not write the starting values out, so a new player's folder stays empty.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The Swordman has no upgrade file here, so it has to stay at level 1 while its trained count
// comes from disk. That shows the two files of a kind are loaded independently.
TEST_F(ArmyDataGatewayTest, LoadsEachKindFromItsOwnFiles) {
    dir.write("armyUpgradedArcher.dat", R"({"type": 2, "upgradeLevel": 4, "enhanceUpgradeLevel": 2})");
    dir.write("armyTrainedArcher.dat", R"({"amount": 5})");
    dir.write("armyTrainedSwordman.dat", R"({"amount": 3})");

    ArmyDataGateway army;

    EXPECT_EQ(army.getCurrentUpgradeLevel(ArmyType::Archer), 4);
    EXPECT_EQ(army.getUpgradeInfo(ArmyType::Archer).enhanceUpgradeLevel, 2);
    EXPECT_EQ(army.getCurrentUpgradeLevel(ArmyType::Swordman), 1);
    EXPECT_EQ(army.getTrainedArmyInfo(ArmyType::Archer), 5);
    EXPECT_EQ(army.getTrainedArmyInfo(ArmyType::Swordman), 3);
    EXPECT_EQ(army.getTotalTrainedArmy(), 8);
    // Copied into a vector so that the iteration order is compared too: Swordman comes before
    // Archer.
    const std::vector<std::pair<const ArmyType, int>> inOrder(army.getTrainedArmyData().begin(),
                                                              army.getTrainedArmyData().end());
    EXPECT_EQ(inOrder, (std::vector<std::pair<const ArmyType, int>>{{ArmyType::Swordman, 3}, {ArmyType::Archer, 5}}));
}

// A file named exactly like a prefix, without kind or extension, is removed during construction.
// The kind's own file must survive with its text unchanged, so loading doesn't rewrite it.
TEST_F(ArmyDataGatewayTest, FilesUnderTheBarePrefixesAreDeletedAndTheKindFilesKept) {
    dir.write("armyUpgraded", "stray");
    dir.write("armyTrained", "stray");
    dir.write("armyUpgradedSwordman.dat", R"({"upgradeLevel": 3})");

    const ArmyDataGateway army;

    EXPECT_FALSE(dir.exists("armyUpgraded"));
    EXPECT_FALSE(dir.exists("armyTrained"));
    EXPECT_EQ(dir.read("armyUpgradedSwordman.dat"), R"({"upgradeLevel": 3})");
    EXPECT_EQ(army.upgradeData.at(ArmyType::Swordman).upgradeLevel, 3);
}

// getUpgradeInfo hands out a reference to the stored record, not a copy, so a caller that writes
// through it changes the army directly. No event or save is checked for such a write.
TEST_F(ArmyDataGatewayTest, TheUpgradeRecordIsTheLiveOne) {
    ArmyDataGateway army;

    army.getUpgradeInfo(ArmyType::Archer).upgradeLevel = 7;

    EXPECT_EQ(&army.getUpgradeInfo(ArmyType::Archer), &army.upgradeData.at(ArmyType::Archer));
    EXPECT_EQ(army.getCurrentUpgradeLevel(ArmyType::Archer), 7);
}

TEST_F(ArmyDataGatewayTest, TrainedSoldiersReachTheDiskOnlyWhenSaved) {
    ArmyDataGateway army;
    std::vector<ArmyType> trained;
    // The subscription lasts as long as this object. It is declared after the vector its callback
    // fills, so it is destroyed first and the callback can't outlive the vector.
    const engine::ScopedSubscription<ArmyType> listening(
        army.OnArmyTrained, army.OnArmyTrained.subscribe([&](ArmyType kind) { trained.push_back(kind); }));

    army.trainArmy(ArmyType::Archer, 1);
    army.trainArmy(ArmyType::Archer, 1);

    EXPECT_EQ(trained, (std::vector<ArmyType>{ArmyType::Archer, ArmyType::Archer}));
    EXPECT_EQ(army.getTrainedArmyInfo(ArmyType::Archer), 3);
    EXPECT_EQ(army.getTotalTrainedArmy(), 4);
    // A fresh gateway reads the disk, where nothing has been saved yet, and so reports the
    // starting count of 1 while the live one already holds 1 + 1 + 1 = 3.
    EXPECT_EQ(ArmyDataGateway().getTrainedArmyInfo(ArmyType::Archer), 1);

    army.saveTrainedData();

    const ArmyDataGateway next;
    EXPECT_EQ(next.getTrainedArmyInfo(ArmyType::Archer), 3);
    EXPECT_EQ(next.getTrainedArmyInfo(ArmyType::Swordman), 1);
    // Saving the trained data writes the Swordman's file as well, although that count never
    // changed.
    EXPECT_TRUE(dir.exists("armyTrainedSwordman.dat"));
}

// The two single-kind saves use different kinds on purpose: each must create its own file and
// leave the other kind's absent. The reloaded count is the starting 1 plus 4.
TEST_F(ArmyDataGatewayTest, SavingOneKindWritesOnlyItsFile) {
    ArmyDataGateway army;
    army.trainArmy(ArmyType::Swordman, 4);

    army.saveTrainedDataType(ArmyType::Swordman);
    army.saveUpgradeDataType(ArmyType::Archer);

    EXPECT_TRUE(dir.exists("armyTrainedSwordman.dat"));
    EXPECT_FALSE(dir.exists("armyTrainedArcher.dat"));
    EXPECT_TRUE(dir.exists("armyUpgradedArcher.dat"));
    EXPECT_FALSE(dir.exists("armyUpgradedSwordman.dat"));
    EXPECT_EQ(ArmyDataGateway().getTrainedArmyInfo(ArmyType::Swordman), 5);
}

TEST_F(ArmyDataGatewayTest, AnUpgradeStartsTheEnhancementsOverAndIsSavedAtOnce) {
    ArmyDataGateway army;
    // Brings the enhancement level to 3, so the reset to 0 by the upgrade below is visible.
    for (int i = 0; i < 3; ++i) army.enhanceLevelUpgrade(ArmyType::Swordman);
    int upgrades = 0;
    const engine::ScopedSubscription<> listening(army.OnArmyUpgraded,
                                                 army.OnArmyUpgraded.subscribe([&] { ++upgrades; }));

    army.upgradeArmy(ArmyType::Swordman);

    EXPECT_EQ(army.getCurrentUpgradeLevel(ArmyType::Swordman), 2);
    EXPECT_EQ(army.getUpgradeInfo(ArmyType::Swordman).enhanceUpgradeLevel, 0);
    EXPECT_EQ(upgrades, 1);
    // No save was called, so the level 2 read here proves that upgradeArmy wrote the file itself.
    const ArmyDataGateway next;
    EXPECT_EQ(next.upgradeData.at(ArmyType::Swordman).upgradeLevel, 2);
    EXPECT_EQ(next.upgradeData.at(ArmyType::Swordman).enhanceUpgradeLevel, 0);
    EXPECT_FALSE(dir.exists("armyUpgradedArcher.dat"));
}

TEST_F(ArmyDataGatewayTest, EnhancementsStopAtThreeAndWaitForTheShopToSave) {
    ArmyDataGateway army;

    // The fourth call meets the limit and leaves the level at 3.
    for (int i = 0; i < 4; ++i) army.enhanceLevelUpgrade(ArmyType::Archer);

    EXPECT_EQ(army.getUpgradeInfo(ArmyType::Archer).enhanceUpgradeLevel, 3);
    EXPECT_FALSE(dir.exists("armyUpgradedArcher.dat"));

    army.saveUpgradeData();

    const ArmyDataGateway next;
    EXPECT_EQ(next.upgradeData.at(ArmyType::Archer).enhanceUpgradeLevel, 3);
    EXPECT_EQ(next.upgradeData.at(ArmyType::Swordman).enhanceUpgradeLevel, 0);
    EXPECT_TRUE(dir.exists("armyUpgradedSwordman.dat"));
}

TEST_F(ArmyDataGatewayTest, KindsWithoutRecordsCountForNothingAndAreNeverSaved) {
    ArmyDataGateway army;
    // Put straight into the map, past trainArmy, which would refuse this kind. The total must
    // still be 1 + 1 = 2, and saving must skip the entry.
    army.trainedData[ArmyType::GoblinEnemy] = 5;
    engine::LogCapture cap;

    EXPECT_EQ(army.getTrainedArmyInfo(ArmyType::unknown), 0);
    EXPECT_EQ(army.getTotalTrainedArmy(), 2);
    army.saveUpgradeDataType(ArmyType::GoblinEnemy);
    army.saveTrainedDataType(ArmyType::unknown);
    army.saveTrainedData();
    army.saveUpgradeData();

    EXPECT_FALSE(dir.exists("armyUpgradedGoblinEnemy.dat"));
    EXPECT_FALSE(dir.exists("armyTrainedunknown.dat"));
    EXPECT_FALSE(dir.exists("armyTrainedGoblinEnemy.dat"));
    // Reading or saving a kind without records is silent, unlike changing one.
    EXPECT_TRUE(cap.lines().empty());
}

// Three changes and one getUpgradeInfo call give the four errors; getTrainedArmyInfo just answers
// 0. The returned record carries the requested kind with starting levels but isn't added to the
// map, so both maps keep two entries.
TEST_F(ArmyDataGatewayTest, ChangingAKindWithoutRecordsIsAnErrorThatChangesNothing) {
    ArmyDataGateway army;
    int raised = 0;
    const engine::ScopedSubscription<ArmyType> trained(army.OnArmyTrained,
                                                       army.OnArmyTrained.subscribe([&](ArmyType) { ++raised; }));
    const engine::ScopedSubscription<> upgraded(army.OnArmyUpgraded, army.OnArmyUpgraded.subscribe([&] { ++raised; }));
    engine::LogCapture cap;

    army.trainArmy(ArmyType::GoblinEnemy, 3);
    army.upgradeArmy(ArmyType::unknown);
    army.enhanceLevelUpgrade(ArmyType::GoblinEnemy);
    const ArmyUpgradeData& none = army.getUpgradeInfo(ArmyType::GoblinEnemy);

    EXPECT_EQ(none.type, static_cast<int>(ArmyType::GoblinEnemy));
    EXPECT_EQ(none.upgradeLevel, 1);
    EXPECT_EQ(none.enhanceUpgradeLevel, 0);
    EXPECT_EQ(army.getTrainedArmyInfo(ArmyType::GoblinEnemy), 0);
    EXPECT_EQ(army.trainedData.size(), 2u);
    EXPECT_EQ(army.upgradeData.size(), 2u);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(cap.count(LogLevel::Error), 4);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(ArmyDataGatewayTest, ARandomKindIsAlwaysOneOfThePlayersAndEachComesUp) {
    const ArmyDataGateway army;
    // A fixed seed makes the 200 draws repeatable, so the test can't fail by chance on some runs.
    engine::Random::seed(11);
    std::set<ArmyType> drawn;

    for (int i = 0; i < 200; ++i) drawn.insert(army.getRandomArmyType());

    EXPECT_EQ(drawn, (std::set<ArmyType>{ArmyType::Swordman, ArmyType::Archer}));
}

TEST_F(ArmyDataGatewayTest, AnUnreadableArmyFileIsKeptAsideAndTheKindStartsOver) {
    dir.write("armyTrainedSwordman.dat", R"({"amount": true})");
    // The closing brace is missing, so the text doesn't parse and the readable level 5 is not used
    // either.
    dir.write("armyUpgradedArcher.dat", R"({"upgradeLevel": 5, "enhanceUpgradeLevel": 1)");
    dir.write("armyTrainedArcher.dat", R"({"amount": 6})");
    engine::LogCapture cap;

    const ArmyDataGateway army;

    EXPECT_EQ(army.getTrainedArmyInfo(ArmyType::Swordman), 1);
    EXPECT_EQ(army.upgradeData.at(ArmyType::Archer).upgradeLevel, 1);
    EXPECT_EQ(army.getTrainedArmyInfo(ArmyType::Archer), 6);
    EXPECT_EQ(dir.read("armyTrainedSwordman.dat.broken"), R"({"amount": true})");
    EXPECT_TRUE(dir.exists("armyUpgradedArcher.dat.broken"));
    // One warning for each of the two bad files; the Archer's valid trained file loads as usual.
    EXPECT_EQ(cap.count(LogLevel::Warning), 2);
}

}  // namespace
