/*
 * Pins the JSON form of PlayerData in both directions by passing one file through DataManager's
 * load and save.
 */
#include "data/PlayerData.h"

#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "support/TestWorld.h"

namespace {

// The profile file is read by the game of every later version, so its field names and the
// tutorial numbers are a contract.
TEST(PlayerDataTest, ReadsEveryFieldByItsSavedName) {
    testing_support::TempDir dir;
    dir.write("player.dat",
              R"({"level": 3, "gold": 40, "armyLimit": 7, "music": false, "sound": false, "watchedTutorial": [4, 0]})");

    const PlayerData data = DataManager::loadData(dir.file("player.dat"), PlayerData{});

    EXPECT_EQ(data.level, 3);
    EXPECT_EQ(data.gold, 40);
    EXPECT_EQ(data.armyLimit, 7);
    EXPECT_FALSE(data.music);
    EXPECT_FALSE(data.sound);
    // The numbers 4 and 0 become armyshop_3 and mainmenu_1 in the order of the file, without
    // sorting.
    EXPECT_EQ(data.watchedTutorial, (std::vector<Tutorial::id>{Tutorial::id::armyshop_3, Tutorial::id::mainmenu_1}));
}

TEST(PlayerDataTest, WritesTheFieldsInOrderWithTutorialsByNumber) {
    testing_support::TempDir dir;
    PlayerData data;
    data.level = 2;
    data.gold = 15;
    data.sound = false;
    data.watchedTutorial = {Tutorial::id::ingame_2, Tutorial::id::mainmenu_2};

    DataManager::saveData(dir.file("player.dat"), data);

    // ordered_json keeps the keys in file order and dump() drops the white space, so the order is
    // compared but the layout is not. armyLimit and music were never set, and their defaults 5 and
    // true are written all the same.
    EXPECT_EQ(nlohmann::ordered_json::parse(dir.read("player.dat")).dump(),
              R"({"level":2,"gold":15,"armyLimit":5,"music":true,"sound":false,"watchedTutorial":[6,1]})");
}

}  // namespace
