#include "editor/MyLevels.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "editor/LevelDocument.h"
#include "support/TestWorld.h"

using nlohmann::json;
namespace fs = std::filesystem;

TEST(MyLevels, SaveListDuplicateAndDelete) {
    testing_support::TestWorld tw;
    LevelDocument doc;
    doc.makeNew("Snow");
    std::string error;
    ASSERT_TRUE(MyLevels::save("Ice bridge", doc.scene(), nullptr, error)) << error;
    const json replay{{"army", {"Archer:2:4"}}, {"verified", true}, {"seconds", 9}, {"events", json::array()}};
    ASSERT_TRUE(MyLevels::save("Second", doc.scene(), replay, error)) << error;

    std::vector<MyLevels::Entry> list = MyLevels::list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Ice bridge");
    EXPECT_FALSE(list[0].verified);
    EXPECT_EQ(list[1].name, "Second");
    EXPECT_TRUE(list[1].verified);
    // A verified level's replay plays from a save of the army it was won with.
    EXPECT_EQ(tw.data().read("levels/Second.save/armyTrainedArcher.dat"), json({{"amount", 4}}).dump(1) + "\n");
    EXPECT_NE(tw.data().read("levels/Second.save/armyUpgradedArcher.dat").find("\"upgradeLevel\": 2"), std::string::npos);

    EXPECT_EQ(MyLevels::duplicate("Second"), "Second copy");
    EXPECT_EQ(MyLevels::duplicate("Second"), "Second copy 2");
    json scene, kept;
    ASSERT_TRUE(MyLevels::load("Second copy", scene, kept, error)) << error;
    EXPECT_EQ(scene, doc.scene());
    EXPECT_TRUE(kept.value("verified", false));

    EXPECT_TRUE(MyLevels::remove("Second"));
    EXPECT_FALSE(tw.data().exists("levels/Second.json"));
    EXPECT_FALSE(tw.data().exists("levels/Second.replay.json"));
    EXPECT_FALSE(tw.data().exists("levels/Second.save"));
    EXPECT_EQ(MyLevels::list().size(), 3u);
}

TEST(MyLevels, ADamagedLevelIsReportedAndKeptAside) {
    testing_support::TestWorld tw;
    fs::create_directories(tw.data().file("levels"));
    tw.data().write("levels/Torn.json", "{\"entities\": [");
    tw.data().write("levels/Wrong.json", "[1, 2, 3]");
    std::vector<std::string> problems;
    EXPECT_TRUE(MyLevels::list(&problems).empty());
    EXPECT_EQ(problems.size(), 2u);
    EXPECT_TRUE(tw.data().exists("levels/Torn.json.broken"));
    EXPECT_TRUE(tw.data().exists("levels/Wrong.json.broken"));
    EXPECT_FALSE(tw.data().exists("levels/Torn.json"));

    tw.data().write("levels/Late.json", "not json");
    json scene, replay;
    std::string error;
    EXPECT_FALSE(MyLevels::load("Late", scene, replay, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_TRUE(tw.data().exists("levels/Late.json.broken"));
}

TEST(MyLevels, NamesAreSafeFileNames) {
    for (const char* good : {"My level", "a", "Level-2_b", "1234567890123456789012345678901234567890"})
        EXPECT_TRUE(MyLevels::validName(good)) << good;
    for (const char* bad : {"", " lead", "trail ", "../up", "a/b", "dot.json", "new\nline",
                            "12345678901234567890123456789012345678901"})
        EXPECT_FALSE(MyLevels::validName(bad)) << bad;
    testing_support::TestWorld tw;
    std::string error;
    EXPECT_FALSE(MyLevels::save("../escape", json{{"entities", json::array()}}, nullptr, error));
    EXPECT_FALSE(fs::exists(tw.data().path() + "/escape.json"));
}

// The editor's autosave is MyLevels::save of the level, its replay and the replay's save, three
// writes a kill may fall between. A child process saves version after version of one level (the
// way the editor's autosave does, every other one verified with an army of its own) and is killed
// with SIGKILL at moments spread over a few saves; each time the level then lists and loads
// holding the version before the kill or the one being written, never a torn file, and a replay
// that comes with it is that version's, beside the save of its own army.
TEST(MyLevels, AKillDuringTheAutosaveLeavesTheOldOrTheNewLevelWhole) {
    testing_support::TestWorld tw;
    LevelDocument doc;
    doc.makeNew("Meadow");
    const std::string pad(60000, 'p');  // a level of a good size: kills land inside its writes
    const auto sceneOf = [&](int version) {
        json scene = doc.scene();
        scene["entities"].push_back({{"name", "Note"}, {"version", version}, {"pad", pad}});
        return scene;
    };
    const auto replayOf = [](int version) -> json {
        if (version % 3 == 0) return nullptr;
        return {{"army", {"Swordman:1:" + std::to_string(version % 5 + 1)}}, {"verified", true},
                {"seconds", version}, {"events", json::array()}};
    };
    const auto versionOf = [](const json& scene) {
        for (const json& e : scene["entities"])
            if (e.value("name", "") == "Note") return e.value("version", -1);
        return -1;
    };
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(MyLevels::save("Autosaved", sceneOf(1), replayOf(1), error)) << error;
    const auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    int onDisk = 1;

    std::mt19937 random(22);
    int midWrite = 0, staleReplays = 0;
    for (int round = 0; round < 120; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const int first = 1000 * (round + 1);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            std::string childError;
            for (int v = first;; ++v) {
                MyLevels::save("Autosaved", sceneOf(v), replayOf(v), childError);
                if (::write(pipeEnds[1], &v, sizeof v) != sizeof v) ::_exit(1);  // v is whole on the disk
            }
        }
        ::close(pipeEnds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (4 * oneSave.count() + 1)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        int done = -1, v = 0;
        while (::read(pipeEnds[0], &v, sizeof v) == sizeof v) done = v;
        ::close(pipeEnds[0]);
        const int before = done >= 0 ? done : onDisk;
        const int writing = done >= 0 ? done + 1 : first;
        SCOPED_TRACE("round " + std::to_string(round) + ": saved " + std::to_string(before) + ", writing " +
                     std::to_string(writing));
        if (tw.data().exists("levels/Autosaved.json.tmp") || tw.data().exists("levels/Autosaved.replay.json.tmp"))
            ++midWrite;

        std::vector<std::string> problems;
        const std::vector<MyLevels::Entry> list = MyLevels::list(&problems);
        ASSERT_TRUE(problems.empty()) << problems.front();
        ASSERT_EQ(list.size(), 1u);
        json scene, replay;
        ASSERT_TRUE(MyLevels::load("Autosaved", scene, replay, error)) << error;
        onDisk = versionOf(scene);
        ASSERT_TRUE(onDisk == before || onDisk == writing) << "the level holds version " << onDisk;
        EXPECT_EQ(list[0].verified, replay.is_object());
        if (tw.data().exists("levels/Autosaved.replay.json") && !replay.is_object()) ++staleReplays;
        if (replay.is_object()) {
            // Only the version's own replay, won with the army its save holds.
            ASSERT_NE(replayOf(onDisk), nullptr) << "version " << onDisk << " was never won";
            EXPECT_EQ(replay["seconds"], onDisk);
            const int soldiers = onDisk % 5 + 1;
            EXPECT_EQ(tw.data().read("levels/Autosaved.save/armyTrainedSwordman.dat"),
                      json({{"amount", soldiers}}).dump(1) + "\n");
        }
    }
    // The kills did land inside writes, and between the level and a replay of another version.
    std::printf("120 kills: %d inside a file's write, %d with the replay of another version beside the level\n",
                midWrite, staleReplays);
    EXPECT_GT(midWrite, 0);
}
