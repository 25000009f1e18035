/*
 * Runs DataGateway::Init against a temporary folder and checks what the static player and army
 * gateways hold afterwards. A test that needs saved files writes them before Init, because loading
 * happens there, and log captures and subscriptions are also set up first so that they catch what
 * Init reports. The fixture points the engine's data folder at its own directory and drops both
 * gateways at the end, so the next test does not inherit them. A table of files with bad values
 * drives one parameterised test, which compares the loaded values, the warnings and the file left
 * on disk.
 */
#include "data/DataGateway.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "data/ArmyDataGateway.h"
#include "data/PlayerDataGateway.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "support/TestWorld.h"

namespace {

class DataGatewayTest : public ::testing::Test {
protected:
    // Has to come before a gateway is made, since the gateway takes its file path from the data
    // folder in force at that time.
    void SetUp() override { engine::setDataFolder(dir.path()); }
    // The gateways are static and would outlive the test; they are dropped here, while the folder
    // member still exists.
    void TearDown() override {
        DataGateway::player.reset();
        DataGateway::army.reset();
    }

    testing_support::TempDir dir;
};

TEST_F(DataGatewayTest, InitLoadsTheProfileAndTheArmyThenAnnouncesOnce) {
    // 77 gold and 4 archers differ from the defaults of 0 and 1, so a gateway that ignored its
    // file would be noticed.
    dir.write("player.dat", R"({"gold": 77})");
    dir.write("armyTrainedArcher.dat", R"({"amount": 4})");
    int announced = 0;
    // The values are read inside the callback, which shows that both gateways are loaded at the
    // moment of the announcement and not merely once Init has returned.
    const engine::ScopedSubscription<> ready(DataGateway::DataIsReady, DataGateway::DataIsReady.subscribe([&] {
        ++announced;
        // A fatal assertion leaves just this lambda: it keeps the lines below from dereferencing
        // an empty gateway, while the test body carries on.
        ASSERT_TRUE(DataGateway::player && DataGateway::army);
        EXPECT_EQ(DataGateway::player->GetGold(), 77);
        EXPECT_EQ(DataGateway::army->getTrainedArmyInfo(ArmyType::Archer), 4);
    }));

    DataGateway::Init();

    EXPECT_EQ(announced, 1);
}

TEST_F(DataGatewayTest, InitAgainStartsOverFromTheCurrentDataFolder) {
    DataGateway::Init();
    // Moves gold and soldiers away from their starting values, so that anything carried over into
    // the second Init shows.
    DataGateway::player->addGold(30);
    DataGateway::army->trainArmy(ArmyType::Swordman, 2);
    testing_support::TempDir other;
    engine::setDataFolder(other.path());

    DataGateway::Init();

    EXPECT_EQ(DataGateway::player->storedPath, other.path() + "/player.dat");
    // No gold and one Swordman are what an empty folder gives.
    EXPECT_EQ(DataGateway::player->GetGold(), 0);
    EXPECT_EQ(DataGateway::army->getTrainedArmyInfo(ArmyType::Swordman), 1);
}

// Progress that cannot be saved is announced once a run, by the saved data alone: the interface
// that tells the player listens to ProgressNotSaved (and is not needed for the warning to go out).
TEST_F(DataGatewayTest, AFolderThatCannotBeWrittenIsAnnouncedOnceARunWithoutAnyInterface) {
    // A plain file stands where a folder is needed, so nothing can be created beneath it, whatever
    // rights the user running the tests has.
    dir.write("blocker", "a file, not a folder\n");
    engine::setDataFolder(dir.path() + "/blocker");
    int announced = 0;
    const engine::ScopedSubscription<> told(DataGateway::ProgressNotSaved,
                                            DataGateway::ProgressNotSaved.subscribe([&] { ++announced; }));
    engine::LogCapture log;

    DataGateway::Init();
    DataGateway::player->addGold(10);  // the save fails too: still one announcement
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(log.containsPart(engine::LogLevel::Warning, "Progress will not be saved: "));

    // The count going from 1 to 2 shows that Init clears the once-a-run mark.
    DataGateway::Init();  // a new run is told again
    EXPECT_EQ(announced, 2);
}

// ---- values out of range -------------------------------------------------------------------------

// A file holding a value the game cannot play with (edited by hand, or damaged) loads with the
// nearest valid value and a warning naming the file and the field; nothing else is lost.
struct OutOfRange {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* what;
    const char* file;
    const char* contents;
    // Runs after Init and captures nothing: the table is built before the tests run, so the checks
    // reach the loaded data through the static gateways.
    std::function<void()> check;
    // An empty list means that no "Saved file" warning is accepted at all.
    std::vector<std::string> notes;  // after "Saved file <path>: "
    // GoogleTest finds this by argument-dependent lookup and shows the row's name; without it a
    // failure would print the raw bytes of the struct.
    friend void PrintTo(const OutOfRange& c, std::ostream* os) { *os << c.what; }
};

class OutOfRangeTest : public DataGatewayTest, public ::testing::WithParamInterface<OutOfRange> {};

TEST_P(OutOfRangeTest, LoadsTheNearestValidValueAndSaysWhere) {
    const OutOfRange& c = GetParam();
    dir.write(c.file, c.contents);
    engine::LogCapture log;
    DataGateway::Init();
    c.check();
    for (const std::string& note : c.notes)
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Saved file " + dir.file(c.file) + ": " + note))
            << "no line \"" << note << "\"";
    // What follows from a clamped value elsewhere (trained soldiers beyond a clamped limit) is the
    // army's own line; the file says one line per change of its own.
    const auto fileLines = std::count_if(log.lines().begin(), log.lines().end(), [](const engine::LogLine& l) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test.
        return l.level == engine::LogLevel::Warning && l.text.rfind("Saved file ", 0) == 0;
    });
    // The loop above proves that the expected lines are there; the equal count proves that no
    // further ones are.
    EXPECT_EQ(fileLines, static_cast<std::ptrdiff_t>(c.notes.size())) << "one line per change";
    EXPECT_EQ(dir.read(c.file), c.contents) << "the file itself is left alone until the next save";
    EXPECT_FALSE(dir.exists(std::string(c.file) + ".broken")) << "a readable file is not put aside";
}

// Each row writes a single file, so whatever it does not cover starts from the defaults: 0 gold, a
// limit of 5, one Archer and one Swordman.
const OutOfRange kOutOfRange[] = {
    {"NegativeGold", "player.dat", R"({"level": 3, "gold": -40, "armyLimit": 6})",
     [] {
         EXPECT_EQ(DataGateway::player->GetGold(), 0);
         // Level 3 and limit 6 are not the defaults, so they show that the neighbours of the
         // clamped field were still read from the file.
         EXPECT_EQ(DataGateway::player->getLevel(), 3);
         EXPECT_EQ(DataGateway::player->getArmyLimit(), 6);
     },
     {"field \"gold\" was -40, loaded as 0"}},
    // Not 0, which would leave no room for the trained soldiers: the limit every player starts with.
    {"NegativeArmyLimit", "player.dat", R"({"gold": 12, "armyLimit": -2})",
     [] {
         EXPECT_EQ(DataGateway::player->getArmyLimit(), 5);
         EXPECT_EQ(DataGateway::player->GetGold(), 12);
         // The default Archer and Swordman both still fit under the restored limit.
         EXPECT_EQ(DataGateway::army->getTotalTrainedArmy(), 2);
     },
     {"field \"armyLimit\" was -2, loaded as 5"}},
    // More than the popup ever sells: the largest limit, and the trained soldiers follow it.
    {"ArmyLimitBeyondWhatTheShopSells", "player.dat", R"({"gold": 12, "armyLimit": 2147483647})",
     [] {
         EXPECT_EQ(DataGateway::player->getArmyLimit(), PlayerData::kMostArmyLimit);
         EXPECT_TRUE(DataGateway::player->armySlotsFull());
         EXPECT_EQ(DataGateway::player->GetGold(), 12);
     },
     {"field \"armyLimit\" was 2147483647, loaded as 100"}},
    {"UnknownAndRepeatedTutorials", "player.dat", R"({"watchedTutorial": [2, 9, 0, 2, -1, 0, 6]})",
     [] {
         // Of 2, 9, 0, 2, -1, 0, 6 the unknown 9 and -1 go, then the second 2 and the second 0,
         // which leaves 2, 0, 6 in the order first met.
         EXPECT_EQ(DataGateway::player->data.watchedTutorial,
                   (std::vector<TutorialId>{TutorialId::armyshop_1, TutorialId::mainmenu_1, TutorialId::ingame_2}));
         EXPECT_FALSE(DataGateway::player->CheckIsTutWatched(static_cast<TutorialId>(9)));
     },
     {"field \"watchedTutorial\" held the unknown tutorial 9, dropped",
      "field \"watchedTutorial\" held tutorial 2 more than once, kept the first",
      "field \"watchedTutorial\" held the unknown tutorial -1, dropped",
      "field \"watchedTutorial\" held tutorial 0 more than once, kept the first"}},
    {"NegativeTrainedCount", "armyTrainedArcher.dat", R"({"amount": -3})",
     [] {
         EXPECT_EQ(DataGateway::army->getTrainedArmyInfo(ArmyType::Archer), 0);
         EXPECT_EQ(DataGateway::army->getTrainedArmyInfo(ArmyType::Swordman), 1);
         // The Archer count is raised to 0 and the Swordman keeps its default of 1, so the total
         // is 1 and the negative number never enters the sum.
         EXPECT_EQ(DataGateway::army->getTotalTrainedArmy(), 1);
     },
     {"field \"amount\" was -3, loaded as 0"}},
    {"EnhancementAboveThree", "armyUpgradedSwordman.dat", R"({"type": 1, "upgradeLevel": 2, "enhanceUpgradeLevel": 7})",
     [] {
         EXPECT_EQ(DataGateway::army->getUpgradeInfo(ArmyType::Swordman).enhanceUpgradeLevel, 3);
         EXPECT_EQ(DataGateway::army->getCurrentUpgradeLevel(ArmyType::Swordman), 2);
     },
     {"field \"enhanceUpgradeLevel\" was 7, loaded as 3"}},
    {"NegativeEnhancementAndLevelZero", "armyUpgradedArcher.dat",
     R"({"type": 2, "upgradeLevel": 0, "enhanceUpgradeLevel": -1})",
     [] {
         // The two lower bounds differ: an upgrade level starts at 1, an enhancement at 0. One
         // file can thus give two warnings.
         EXPECT_EQ(DataGateway::army->getCurrentUpgradeLevel(ArmyType::Archer), 1);
         EXPECT_EQ(DataGateway::army->getUpgradeInfo(ArmyType::Archer).enhanceUpgradeLevel, 0);
     },
     {"field \"upgradeLevel\" was 0, loaded as 1", "field \"enhanceUpgradeLevel\" was -1, loaded as 0"}},
    {"ASmallButValidArmyLimitStays", "player.dat", R"({"armyLimit": 3})",
     [] { EXPECT_EQ(DataGateway::player->getArmyLimit(), 3); },
     {}},
    {"ValuesInRangeSayNothing", "armyUpgradedArcher.dat", R"({"type": 2, "upgradeLevel": 5, "enhanceUpgradeLevel": 3})",
     [] {
         EXPECT_EQ(DataGateway::army->getCurrentUpgradeLevel(ArmyType::Archer), 5);
         // 3 is the upper bound itself and still valid, so it loads without a warning.
         EXPECT_EQ(DataGateway::army->getUpgradeInfo(ArmyType::Archer).enhanceUpgradeLevel, 3);
     },
     {}},
};

// The lambda receives GoogleTest's parameter info, whose own member param is the table row, hence
// param.param.
INSTANTIATE_TEST_SUITE_P(SavedFiles, OutOfRangeTest, ::testing::ValuesIn(kOutOfRange),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(DataGatewayTest, AClampedValueIsWhatTheNextSaveWrites) {
    dir.write("player.dat", R"({"gold": -40})");
    DataGateway::Init();
    // Saves by itself, so the file now holds 0 + 5 = 5 in place of -40.
    DataGateway::player->addGold(5);
    EXPECT_EQ(DataGateway::player->GetGold(), 5) << "counted from 0, not from -40";
    // With the live gateway gone, the second reading can come only from the file.
    DataGateway::player.reset();
    DataGateway::Init();
    EXPECT_EQ(DataGateway::player->GetGold(), 5);
}

}  // namespace
