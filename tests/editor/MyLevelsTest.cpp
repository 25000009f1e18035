#include "editor/MyLevels.h"

#include <gtest/gtest.h>

#include <filesystem>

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
