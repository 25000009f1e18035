/*
 * Puts the game's saved files through what can go wrong on a disk. The first tests call
 * engine::writeFileAtomically directly, with a failing step, something already lying at the
 * temporary's name, or a kill in the middle. The later ones plant records in the data folder, let
 * DataGateway::Init read them, and check the loaded values together with the captured log. The
 * data folder, the failing step and the DataGateway records are shared by the whole process, so a
 * test sets its folder before Init and takes back the failure it asked for.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "core/ArmyType.h"
#include "data/DataGateway.h"
#include "data/DataManager.h"
#include "data/PlayerData.h"
#include "level/GameManager.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "support/TestWorld.h"
#include "ui/InfoPopup.h"
#include "ui/UiManager.h"

using engine::LogLevel;
using engine::SaveStep;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

namespace fs = std::filesystem;

// The two differ in length and in the gold value, so a half-written or mixed file equals neither.
const std::string kOld = "{\"gold\": 10}\n";
const std::string kNew = "{\"gold\": 20, \"level\": 3}\n";

// Makes one step of the save fail for as long as it lives.
class FailingStep final {
public:
    // The hook gets the address of the member, because the parameter is gone once the constructor
    // returns.
    explicit FailingStep(SaveStep step) : step_(step) { engine::failSaveStepForTesting(&step_); }
    ~FailingStep() { engine::failSaveStepForTesting(nullptr); }
    // A copy would clear the hook in its destructor while the first object still counts on it.
    FailingStep(const FailingStep&) = delete;
    FailingStep& operator=(const FailingStep&) = delete;

private:
    SaveStep step_;
};

// googletest builds the fixture anew for each test and step, so the folder starts empty and the
// log counts only this test's lines.
class SaveStepFailureTest : public ::testing::TestWithParam<SaveStep> {
protected:
    TempDir dir;
    engine::LogCapture log;
};

TEST_P(SaveStepFailureTest, LeavesTheOldFileWholeAndNoTemporary) {
    dir.write("player.dat", kOld);
    {
        // The inner block ends the failure before the second save below, which has to succeed.
        const FailingStep failing(GetParam());
        EXPECT_FALSE(engine::writeFileAtomically(dir.file("player.dat"), kNew));
    }
    EXPECT_EQ(dir.read("player.dat"), kOld);
    EXPECT_FALSE(fs::exists(dir.file("player.dat.tmp")));
    // One failed save makes one error line, whichever step failed.
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    // The next save, with the step working again, writes the new file whole.
    EXPECT_TRUE(engine::writeFileAtomically(dir.file("player.dat"), kNew));
    EXPECT_EQ(dir.read("player.dat"), kNew);
}

TEST_P(SaveStepFailureTest, AFirstSaveThatFailsLeavesNoFileAndTheDefaultsLoad) {
    {
        const FailingStep failing(GetParam());
        EXPECT_FALSE(engine::writeFileAtomically(dir.file("player.dat"), kNew));
    }
    // An empty folder rules out both a partial player.dat and a leftover temporary.
    EXPECT_TRUE(fs::is_empty(dir.path()));
    const PlayerData loaded = DataManager::loadData(dir.file("player.dat"), PlayerData{});
    EXPECT_EQ(loaded.gold, 0);
}

INSTANTIATE_TEST_SUITE_P(EachStep, SaveStepFailureTest,
                         ::testing::Values(SaveStep::Open, SaveStep::Write, SaveStep::Flush, SaveStep::Rename),
                         [](const auto& param) {
                             // The names become part of the test names, so they must be unique and
                             // made of letters, digits or underscores. The return after the switch
                             // covers a value with no case.
                             switch (param.param) {
                                 case SaveStep::Open: return std::string("Open");
                                 case SaveStep::Write: return std::string("Write");
                                 case SaveStep::Flush: return std::string("Flush");
                                 case SaveStep::Rename: return std::string("Rename");
                             }
                             return std::string("Unknown");
                         });

// A link planted under the temporary's name must not carry the save out of the data folder.
TEST(SaveSafetyTest, ALinkPlantedAtTheTemporaryIsNeverFollowed) {
    TempDir data, outside;
    outside.write("victim", "precious\n");
    // This link leads to an existing file, so writing through it would overwrite the victim; the
    // dangling one below would create a new file outside.
    fs::create_symlink(outside.file("victim"), data.file("player.dat.tmp"));
    fs::create_symlink(outside.file("created"), data.file("army.dat.tmp"));  // dangling: would create it
    EXPECT_TRUE(engine::writeFileAtomically(data.file("player.dat"), kNew));
    EXPECT_TRUE(engine::writeFileAtomically(data.file("army.dat"), kOld));
    EXPECT_EQ(outside.read("victim"), "precious\n");
    EXPECT_FALSE(fs::exists(outside.file("created")));
    EXPECT_EQ(data.read("player.dat"), kNew);
    // Renaming the link itself into place would also leave a readable player.dat, so its kind is
    // checked as well as its text.
    EXPECT_FALSE(fs::is_symlink(data.file("player.dat")));
    // symlink_status looks at the link itself; a plain exists would follow it and miss one whose
    // target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(data.file("player.dat.tmp"))));
}

TEST(SaveSafetyTest, ATemporaryLeftByAKilledRunIsReplaced) {
    TempDir data;
    data.write("player.dat", kOld);
    data.write("player.dat.tmp", "{\"gold\": 1");  // torn
    EXPECT_TRUE(engine::writeFileAtomically(data.file("player.dat"), kNew));
    EXPECT_EQ(data.read("player.dat"), kNew);
    EXPECT_FALSE(data.exists("player.dat.tmp"));
}

// A process killed at any moment of a save leaves the old file or the new one, whole.
TEST(SaveSafetyTest, KillsDuringSavesLeaveTheOldOrTheNewFileWhole) {
    TempDir data;
    const std::string path = data.file("player.dat");
    const std::string big(20000, 'x');  // long enough for a kill to land mid-write now and then
    // The pad is 20000 characters in one and 40000 in the other, so a cut or mixed file matches
    // neither, and the size printed on failure hints at which save was torn.
    const std::string a = "{\"pad\": \"" + big + "\", \"gold\": 1}\n";
    const std::string b = "{\"pad\": \"" + big + big + "\", \"gold\": 2}\n";
    // A whole file is there before the first kill, so a child that dies before finishing any save
    // still leaves one of the two texts.
    ASSERT_TRUE(engine::writeFileAtomically(path, a));
    // The fixed seed repeats the same delays in each run, though where a kill lands still depends
    // on the scheduler.
    std::mt19937 random(15);
    for (int round = 0; round < 60; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child stays in this loop until it is killed; leaving it would run the rest of
            // the tests a second time in the child. It begins with b, as i is 0.
            for (int i = 0;; ++i) engine::writeFileAtomically(path, i % 2 ? a : b);
        }
        // Waits 200 to 3199 microseconds.
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 3000));
        ::kill(child, SIGKILL);
        // Waiting for the child to end comes before the read, so nothing can still be changing the
        // file, and no zombie is left behind.
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string now = data.read("player.dat");
        // Stops at the first bad round, because the next child would write over the evidence.
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }
}

// The clamps of the army records, each from a hand-edited file.
TEST(SaveSafetyTest, ArmyCountsAndLevelsLoadWithinWhatTheGameHas) {
    TestWorld tw;
    // The limit is shared by both kinds and Swordman is served first: a million is cut to 7,
    // nothing is left of the limit, and the 3 archers become 0.
    tw.data().write("player.dat", R"({"armyLimit": 7})");
    tw.data().write("armyTrainedSwordman.dat", R"({"amount": 1000000})");
    tw.data().write("armyTrainedArcher.dat", R"({"amount": 3})");
    tw.data().write("armyUpgradedSwordman.dat", R"({"type": 1, "upgradeLevel": 7, "enhanceUpgradeLevel": 9})");
    tw.data().write("armyUpgradedArcher.dat", R"({"type": 2, "upgradeLevel": -4, "enhanceUpgradeLevel": -1})");
    engine::LogCapture log;
    DataGateway::Init();
    ArmyDataGateway& army = *DataGateway::army;
    EXPECT_EQ(army.getTrainedArmyInfo(ArmyType::Swordman), 7);
    EXPECT_EQ(army.getTrainedArmyInfo(ArmyType::Archer), 0);
    // Upgrade levels are held within 1 to 6 and enhance levels within 0 to 3, so 7 and 9 load as 6
    // and 3, and -4 and -1 as 1 and 0.
    EXPECT_EQ(army.getCurrentUpgradeLevel(ArmyType::Swordman), 6);
    EXPECT_EQ(army.getUpgradeInfo(ArmyType::Swordman).enhanceUpgradeLevel, 3);
    EXPECT_EQ(army.getCurrentUpgradeLevel(ArmyType::Archer), 1);
    EXPECT_EQ(army.getUpgradeInfo(ArmyType::Archer).enhanceUpgradeLevel, 0);
    EXPECT_TRUE(log.contains(LogLevel::Warning,
                             "Saved army: 1000000 trained Swordman do not fit the army limit; using 7"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Saved army: 3 trained Archer do not fit the army limit; using 0"));
    const std::string swordman = "Saved file " + tw.data().file("armyUpgradedSwordman.dat") + ": ";
    EXPECT_TRUE(log.contains(LogLevel::Warning, swordman + "field \"upgradeLevel\" was 7, loaded as 6"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, swordman + "field \"enhanceUpgradeLevel\" was 9, loaded as 3"));
    const std::string archer = "Saved file " + tw.data().file("armyUpgradedArcher.dat") + ": ";
    EXPECT_TRUE(log.contains(LogLevel::Warning, archer + "field \"upgradeLevel\" was -4, loaded as 1"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, archer + "field \"enhanceUpgradeLevel\" was -1, loaded as 0"));
    // Files within bounds load as they are and say nothing.
    tw.data().write("armyTrainedSwordman.dat", R"({"amount": 4})");
    // With the 4 swordmen this makes 7, exactly the limit, and the upgrade files below use the
    // lowest and highest values allowed, so a bound off by one would bring a warning.
    tw.data().write("armyTrainedArcher.dat", R"({"amount": 3})");
    tw.data().write("armyUpgradedSwordman.dat", R"({"type": 1, "upgradeLevel": 1, "enhanceUpgradeLevel": 0})");
    tw.data().write("armyUpgradedArcher.dat", R"({"type": 2, "upgradeLevel": 6, "enhanceUpgradeLevel": 3})");
    // Without this the warnings of the first load would still be counted.
    log.clear();
    DataGateway::Init();
    EXPECT_EQ(DataGateway::army->getTotalTrainedArmy(), 7);
    EXPECT_EQ(DataGateway::army->getCurrentUpgradeLevel(ArmyType::Archer), 6);
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

// A hand-edited save that asks for more than the game ever sells (a million soldiers spawned at
// every level start used to exhaust the memory): Level 1 starts with the largest army the popup
// sells, and the log says why.
TEST(SaveSafetyTest, AHugeArmyInAHandEditedSaveStartsLevelOneWithTheLargestArmy) {
    TestWorld tw;
    // The largest 32-bit signed value. It is cut to 100 before the army is fitted, so the swordmen
    // take all 100 places and the archers get 0.
    tw.data().write("player.dat", R"({"level": 1, "armyLimit": 2147483647})");
    tw.data().write("armyTrainedSwordman.dat", R"({"amount": 1000000})");
    tw.data().write("armyTrainedArcher.dat", R"({"amount": 1000000})");
    engine::LogCapture log;
    tw.world().scenes().loadScene("MainMenu");
    tw.frames(2);
    GameManager::Instance().LoadSceneByIndex(1);
    tw.frames(10);
    // The army size means nothing in another scene, so the test ends here if the level did not
    // load.
    ASSERT_EQ(tw.world().activeScene().name(), "Level 1");
    // The limit holds for both kinds together, so 100 soldiers are spawned and not 200.
    EXPECT_EQ(GameManager::Instance().playerArmyOnScene.size(), static_cast<std::size_t>(PlayerData::kMostArmyLimit));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Saved file " + tw.data().file("player.dat") +
                                                    ": field \"armyLimit\" was 2147483647, loaded as 100"));
    EXPECT_TRUE(log.contains(LogLevel::Warning,
                             "Saved army: 1000000 trained Swordman do not fit the army limit; using 100"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Saved army: 1000000 trained Archer do not fit the army limit; using 0"));
}

// Something other than a save where a save is expected (a FIFO would hang the start for good,
// /dev/zero never end): moved aside unread with the warning every unreadable save gets, the
// defaults used, and the next save a plain file of its own.
struct NotASaveCase {
    // `plant` gets the path where the save is expected and puts something else there; `problem` is
    // the text the warning shows in parentheses.
    const char* name;
    std::function<void(const std::string&)> plant;
    const char* problem;
};

class NotASaveTest : public ::testing::TestWithParam<NotASaveCase> {};

TEST_P(NotASaveTest, IsMovedAsideUnreadAndTheDefaultsLoad) {
    // The profile and an army record are tried one at a time, each in a new folder where the other
    // saves are simply missing.
    for (const char* name : {"player.dat", "armyTrainedArcher.dat"}) {
        SCOPED_TRACE(name);
        TempDir data;
        // There is no TestWorld here to provide a folder, so it is set by hand, and before Init,
        // which reads from it.
        engine::setDataFolder(data.path());
        GetParam().plant(data.file(name));
        engine::LogCapture log;
        DataGateway::Init();
        EXPECT_TRUE(log.contains(LogLevel::Warning, "Saved file " + data.file(name) + " cannot be read (" +
                                                        GetParam().problem + "); kept it as " + data.file(name) +
                                                        ".broken and using the defaults"))
            << (log.lines().empty() ? "" : log.lines().front().text);
        // Asks about the entry that was moved, without following it if it is a link.
        EXPECT_TRUE(fs::exists(fs::symlink_status(data.file(name) + ".broken")));
        // The limit of 5 and the single archer are what loads without any saved file. The
        // oversized case says 50, so a profile read in spite of its size would show here.
        EXPECT_EQ(DataGateway::player->getArmyLimit(), 5);
        EXPECT_EQ(DataGateway::army->getTrainedArmyInfo(ArmyType::Archer), 1);
        // Both records are saved whichever one was planted, so the planted name is written again
        // in either round.
        DataGateway::player->save();
        DataGateway::army->saveTrainedData();
        // symlink_status keeps a link to a regular file from passing as a file of its own.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data.file(name))));
    }
}

INSTANTIATE_TEST_SUITE_P(
    InsteadOfASave, NotASaveTest,
    ::testing::Values(
        NotASaveCase{"Fifo", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
                     "it is a FIFO, not a file"},
        NotASaveCase{"LinkToDevZero", [](const std::string& f) { fs::create_symlink("/dev/zero", f); },
                     "it is a character device, not a file"},
        NotASaveCase{"Folder", [](const std::string& f) { fs::create_directory(f); }, "it is a folder, not a file"},
        NotASaveCase{"PastTheSaveBound",
                     [](const std::string& f) {
                         // The stream is a temporary that closes at the end of this statement, so
                         // the text is on file before the size is changed.
                         std::ofstream(f) << "{\"armyLimit\": 50, \"amount\": 50, \"pad\": \"";
                         // One byte past the bound, 65537 in all; the added part is filled with
                         // zero bytes.
                         fs::resize_file(f, 64 * 1024 + 1);
                     },
                     "it holds more than 64 KiB, the most a saved file may hold"}),
    [](const auto& param) { return std::string(param.param.name); });

// Every level the records allow has its soldier template.
TEST(SaveSafetyTest, EverySavedLevelHasASoldierToSpawn) {
    // Level 6 is the highest the clamp lets through, so the two kinds need 12 files between them.
    // A missing one does not stop the loop, and the message names it.
    for (const char* kind : {"Swordman", "Archer"})
        for (int level = 1; level <= 6; ++level)
            EXPECT_TRUE(fs::exists(std::string(HOOKBRIDGE_ASSETS_DIR) + "/resources/Prefabs/CharacterPrefab/" + kind +
                                   "/" + std::to_string(level) + ".json"))
                << kind << " " << level;
}

// A data folder the game cannot write to: the player hears of it once, and plays on.
class UnwritableDataFolderTest : public ::testing::TestWithParam<const char*> {};

TEST_P(UnwritableDataFolderTest, IsToldOnceWithAnInfoPopupAndTheGameGoesOn) {
    TestWorld tw;
    // A plain file stands where the folder should be. "blocker" names that file itself, and
    // "blocker/data" a folder below it, which cannot be created.
    tw.data().write("blocker", "a file, not a folder\n");
    engine::setDataFolder(tw.data().file(GetParam()));
    engine::LogCapture log;
    tw.world().scenes().loadScene("MainMenu");
    tw.frames(2);
    ASSERT_TRUE(DataGateway::player);
    UiManager& ui = UiManager::Instance();
    // The popup is dereferenced from here on, so a missing one must end the test.
    ASSERT_TRUE(ui.infoPopup);
    EXPECT_TRUE(ui.infoPopup->entity().activeSelf());
    EXPECT_EQ(ui.infoPopup->contentBox->text, DataGateway::kProgressNotSaved);
    EXPECT_TRUE(log.containsPart(LogLevel::Warning, "Progress will not be saved: " + engine::dataFolder()));

    // Saves go on failing (each one logged); the popup does not come back.
    ui.infoPopup->Hide();
    // Each addGold saves at once, so these two calls make the two errors counted below, while the
    // gold in memory still adds up to 75.
    DataGateway::player->addGold(50);
    DataGateway::player->addGold(25);
    EXPECT_EQ(DataGateway::player->GetGold(), 75);
    EXPECT_FALSE(ui.infoPopup->entity().activeSelf());
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    int warnings = 0;
    // rfind from position 0 can match only at the start of the line, so this counts the lines that
    // begin with the words.
    for (const engine::LogLine& line : log.lines())
        warnings += line.text.rfind("Progress will not be saved", 0) == 0 ? 1 : 0;
    EXPECT_EQ(warnings, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnwritableDataFolderTest, ::testing::Values("blocker", "blocker/data"),
                         [](const auto& param) {
                             // A slash is not allowed in a test name, so the paths are given names
                             // of their own.
                             return std::string(param.param) == "blocker" ? std::string("IsAFile")
                                                                          : std::string("CannotBeCreated");
                         });

TEST(SaveSafetyTest, AWritableDataFolderSaysNothingAndKeepsNoProbe) {
    TestWorld tw;
    engine::LogCapture log;
    DataGateway::Init();
    EXPECT_FALSE(log.containsPart(LogLevel::Warning, "Progress will not be saved"));
    // An empty folder also shows that Init alone writes no default records.
    EXPECT_TRUE(fs::is_empty(tw.data().path()));
}

}  // namespace
