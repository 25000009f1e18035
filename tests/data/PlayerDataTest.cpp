/*
 * Puts hand-written JSON profiles into a temporary folder, loads them through DataManager and
 * saves them back, then compares the struct or the text. The first two tests hold the saved names,
 * the field order and the tutorial numbers still. The others follow the list of level results
 * through a load, a change and a save, and show which damage is repaired and which costs the whole
 * profile.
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

    // The file's level, gold, armyLimit and music all differ from the defaults (0, 0, 5 and true),
    // so a field looked up under another name would show its default here.
    EXPECT_EQ(data.level, 3);
    EXPECT_EQ(data.gold, 40);
    EXPECT_EQ(data.armyLimit, 7);
    EXPECT_FALSE(data.music);
    EXPECT_FALSE(data.sound);
    // The list keeps the order of the file, 4 before 0, and is not sorted by number.
    EXPECT_EQ(data.watchedTutorial, (std::vector<TutorialId>{TutorialId::armyshop_3, TutorialId::mainmenu_1}));
}

TEST(PlayerDataTest, WritesTheFieldsInOrderWithTutorialsByNumber) {
    testing_support::TempDir dir;
    PlayerData data;
    data.level = 2;
    data.gold = 15;
    data.sound = false;
    data.watchedTutorial = {TutorialId::ingame_2, TutorialId::mainmenu_2};

    DataManager::saveData(dir.file("player.dat"), data);

    // ordered_json keeps the keys as the file has them, where plain json would sort them and hide
    // a changed order; parsing and dumping again takes the whitespace out of the comparison.
    // armyLimit and music were not set above, so 5 and true are the defaults.
    EXPECT_EQ(nlohmann::ordered_json::parse(dir.read("player.dat")).dump(),
              R"({"level":2,"gold":15,"armyLimit":5,"music":true,"sound":false,"watchedTutorial":[6,1]})");
}

}  // namespace

namespace {

// The level select shows what the player achieved in every level won. A profile saved before
// results were kept loads without them; fields of a newer game are kept through a save here.
TEST(PlayerDataTest, LevelResultsRoundTripAndUnknownFieldsSurviveASave) {
    testing_support::TempDir dir;
    dir.write("player.dat", R"({"level": 4, "gold": 10, "editorLevels": ["mine.json"], "levelResults": [
        {"level": 0, "chests": 2, "chestsInLevel": 3, "soldiers": 4, "army": 5}], "theme": {"dark": true}})");

    PlayerData data = DataManager::loadData(dir.file("player.dat"), PlayerData{});
    ASSERT_EQ(data.levelResults.size(), 1u);
    EXPECT_EQ(data.levelResults[0], (LevelResult{0, 2, 3, 4, 5}));
    data.levelResults.push_back({1, 0, 1, 5, 5});
    data.gold = 11;
    DataManager::saveData(dir.file("player.dat"), data);

    const auto saved = nlohmann::ordered_json::parse(dir.read("player.dat"));
    EXPECT_EQ(saved["gold"], 11);
    EXPECT_EQ(saved["editorLevels"], nlohmann::ordered_json::array({"mine.json"})) << "kept as it was";
    EXPECT_EQ(saved["theme"]["dark"], true);
    EXPECT_EQ(saved["levelResults"].size(), 2u);
    EXPECT_EQ(saved["levelResults"][1].dump(), R"({"level":1,"chests":0,"chestsInLevel":1,"soldiers":5,"army":5})");
    // A second load compares the whole list, so both the result read from the file and the one
    // appended must survive.
    EXPECT_EQ(DataManager::loadData(dir.file("player.dat"), PlayerData{}).levelResults, data.levelResults);

    dir.write("old.dat", R"({"level": 6, "gold": 3})");
    const PlayerData old = DataManager::loadData(dir.file("old.dat"), PlayerData{});
    EXPECT_EQ(old.level, 6);
    EXPECT_TRUE(old.levelResults.empty());
    DataManager::saveData(dir.file("old.dat"), old);
    EXPECT_FALSE(nlohmann::json::parse(dir.read("old.dat")).contains("levelResults"))
        << "a profile without results is written as before";
}

// `results` is pasted as raw JSON after the key, so it has to be well formed, or the case would
// test the parser instead of the field.
struct BadResultsCase {
    const char* name;
    const char* results;
    std::vector<LevelResult> loaded;  // what loads; empty with `broken`
    bool broken;                      // the file is kept aside and the defaults load
};

class PlayerDataResultsTest : public ::testing::TestWithParam<BadResultsCase> {};

TEST_P(PlayerDataResultsTest, DamagedResultsLoadAsTheNearestPlayableOnes) {
    testing_support::TempDir dir;
    dir.write("player.dat", std::string(R"({"level": 3, "levelResults": )") + GetParam().results + "}");
    const PlayerData data = DataManager::loadData(dir.file("player.dat"), PlayerData{});
    EXPECT_EQ(data.levelResults, GetParam().loaded);
    // Level 3 marks a profile that was loaded, and 0, the default, one that was given up whole.
    EXPECT_EQ(data.level, GetParam().broken ? 0 : 3);
    EXPECT_EQ(dir.exists("player.dat.broken"), GetParam().broken);
}

// Nine chests of 2 become 2, and -1 soldiers become 0. Of two results for level 1 the first stays,
// and level -2 is dropped. A null counts as no results, but an object for the list or a string for
// a number breaks the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerDataResultsTest,
    ::testing::Values(
        BadResultsCase{"Absent", "null", {}, false},
        BadResultsCase{"CountsBeyondWhatTheyCount",
                       R"([{"level": 1, "chests": 9, "chestsInLevel": 2, "soldiers": -1, "army": 4}])",
                       {{1, 2, 2, 0, 4}}, false},
        BadResultsCase{"ALevelTwiceAndNoLevel",
                       R"([{"level": 1, "chests": 1, "chestsInLevel": 1}, {"level": 1}, {"level": -2}])",
                       {{1, 1, 1, 0, 0}}, false},
        BadResultsCase{"NotAList", R"({"level": 1})", {}, true},
        BadResultsCase{"AnItemOfTheWrongType", R"([{"level": "one"}])", {}, true}),
    [](const ::testing::TestParamInfo<BadResultsCase>& p) { return std::string(p.param.name); });

}  // namespace
