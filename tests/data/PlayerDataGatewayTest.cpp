/*
 * Checks the player's profile: its defaults, saving and loading, gold, army slots, watched
 * tutorials and damaged files. The usual pattern is to change one gateway and then build a second
 * one from the same folder, which shares nothing with the first but player.dat. Tests of the
 * profile alone construct PlayerDataGateway directly, while those that buy slots use live(),
 * because the payment goes to the gateway held by DataGateway. Writing to the data member or
 * calling a setter stays in memory until something saves; addGold, a successful addArmySlot and a
 * newly watched tutorial save by themselves.
 */
#include "data/PlayerDataGateway.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/Global.h"
#include "data/DataGateway.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "support/TestWorld.h"

using engine::LogLevel;

namespace {

class PlayerDataGatewayTest : public ::testing::Test {
protected:
    // Comes before a gateway is built, as its storedPath is taken from this folder.
    void SetUp() override { engine::setDataFolder(dir.path()); }
    void TearDown() override {
        // live() fills these statics, and they would otherwise reach into the next test.
        DataGateway::player.reset();
        DataGateway::army.reset();
    }

    // The gateway the game uses: buying a slot pays through Global::AdjustGold, which reaches it.
    PlayerDataGateway& live() {
        // Init starts over with new gateways, so take the reference afresh from each call and do
        // not keep one from an earlier call.
        DataGateway::Init();
        return *DataGateway::player;
    }

    testing_support::TempDir dir;
};

TEST_F(PlayerDataGatewayTest, ANewPlayerStartsFromTheDefaultsWithoutWritingAFile) {
    const PlayerDataGateway player;

    EXPECT_EQ(player.storedPath, dir.path() + "/player.dat");
    EXPECT_EQ(player.getLevel(), 0);
    EXPECT_EQ(player.GetGold(), 0);
    EXPECT_EQ(player.getArmyLimit(), 5);
    EXPECT_TRUE(player.getMusicConfig());
    EXPECT_TRUE(player.getSoundConfig());
    EXPECT_TRUE(player.data.watchedTutorial.empty());
    // Loading a missing profile must not create one; the file first appears with a save.
    EXPECT_FALSE(dir.exists("player.dat"));
}

TEST_F(PlayerDataGatewayTest, ASavedProfileIsWhatTheNextRunLoads) {
    PlayerDataGateway player;
    // The values set here all differ from the defaults, so a field left out of the file would come
    // back as its default and fail below.
    player.setLevel(12);
    player.data.gold = 345;
    player.data.armyLimit = 9;
    player.setMusic(false);
    player.setSound(false);
    player.data.watchedTutorial = {TutorialId::ingame_1, TutorialId::armyshop_1};
    EXPECT_FALSE(dir.exists("player.dat")) << "setters wait for save()";

    player.save();

    // Plays the part of the next run: it can know these values only from the file.
    const PlayerDataGateway next;
    EXPECT_EQ(next.getLevel(), 12);
    EXPECT_EQ(next.GetGold(), 345);
    EXPECT_EQ(next.getArmyLimit(), 9);
    EXPECT_FALSE(next.getMusicConfig());
    EXPECT_FALSE(next.getSoundConfig());
    EXPECT_EQ(next.data.watchedTutorial, player.data.watchedTutorial);
}

TEST_F(PlayerDataGatewayTest, AProfileWithoutTutorialsLoadsAnEmptyListAndEverythingElse) {
    // The list may be missing altogether or be null; both count as "nothing watched" and not as a
    // damaged profile.
    const char* profiles[] = {
        R"({"level": 4, "gold": 60, "armyLimit": 6, "music": false, "sound": true})",
        R"({"level": 4, "gold": 60, "armyLimit": 6, "music": false, "sound": true, "watchedTutorial": null})",
    };
    for (const char* profile : profiles) {
        SCOPED_TRACE(profile);
        dir.write("player.dat", profile);

        const PlayerDataGateway player;

        EXPECT_EQ(player.getLevel(), 4);
        EXPECT_EQ(player.GetGold(), 60);
        EXPECT_EQ(player.getArmyLimit(), 6);
        EXPECT_FALSE(player.getMusicConfig());
        EXPECT_TRUE(player.getSoundConfig());
        EXPECT_TRUE(player.data.watchedTutorial.empty());
    }
}

TEST_F(PlayerDataGatewayTest, GoldNeverDropsBelowZeroAndEveryChangeIsSaved) {
    constexpr int most = std::numeric_limits<int>::max();
    struct Case {
        int start, amount, after;
    };
    // 30 - 50 stops at 0 instead of -20, and adding 100 to five below the largest int stops at
    // that largest value instead of overflowing.
    const Case cases[] = {{30, -50, 0}, {30, -30, 0}, {30, 20, 50}, {0, 0, 0}, {most - 5, 100, most}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.amount));
        PlayerDataGateway player;
        // Set in memory only; it is addGold that has to bring it to the file.
        player.data.gold = c.start;

        player.addGold(c.amount);

        EXPECT_EQ(player.GetGold(), c.after);
        // The file survives from one case to the next. Before the case 0 + 0 it holds 50, so
        // reading 0 here shows that adding nothing saves as well.
        EXPECT_EQ(PlayerDataGateway().GetGold(), c.after);
    }
}

TEST_F(PlayerDataGatewayTest, ASlotThatCannotBeAffordedChangesNothing) {
    PlayerDataGateway& player = live();
    // One short of the 200 that a slot costs at the standard price.
    player.data.gold = 199;
    int announcements = 0;
    // Both signals raise the same counter, so a single zero at the end covers the gold and the
    // limit.
    const engine::ScopedSubscription<> gold(Global::OnGoldChange,
                                            Global::OnGoldChange.subscribe([&] { ++announcements; }));
    const engine::ScopedSubscription<int> limit(player.OnLimitChaned,
                                                player.OnLimitChaned.subscribe([&](int) { ++announcements; }));

    // A price of -1 asks for the standard price; other prices used in these tests are charged as
    // given.
    EXPECT_FALSE(player.addArmySlot(-1));

    EXPECT_EQ(player.GetGold(), 199);
    EXPECT_EQ(player.getArmyLimit(), 5);
    EXPECT_EQ(announcements, 0);
    // The 199 was set in memory and never saved, so a file here would mean that the refused
    // purchase had saved.
    EXPECT_FALSE(dir.exists("player.dat"));
}

// The last slot sells; past it nothing does, with gold to spare, so the limit cannot pass the
// bound nor wrap around.
TEST_F(PlayerDataGatewayTest, NoSlotSellsPastTheLargestLimit) {
    PlayerDataGateway& player = live();
    player.data.gold = 1000;
    // One below the bound, so that exactly one more slot can be sold.
    player.data.armyLimit = PlayerData::kMostArmyLimit - 1;
    EXPECT_FALSE(player.armySlotsFull());
    EXPECT_TRUE(player.addArmySlot(-1));
    EXPECT_EQ(player.getArmyLimit(), PlayerData::kMostArmyLimit);
    EXPECT_TRUE(player.armySlotsFull());
    // Counting starts after the successful sale, whose own announcements would otherwise be
    // included.
    int announcements = 0;
    const engine::ScopedSubscription<> gold(Global::OnGoldChange,
                                            Global::OnGoldChange.subscribe([&] { ++announcements; }));
    const engine::ScopedSubscription<int> limit(player.OnLimitChaned,
                                                player.OnLimitChaned.subscribe([&](int) { ++announcements; }));
    // The profile as the last sale left it, to compare with after the refusals.
    const std::string saved = dir.read("player.dat");

    // 800 gold would cover both the standard 200 and a price of 1, so it is the bound that refuses
    // here and not the money.
    EXPECT_FALSE(player.addArmySlot(-1));
    EXPECT_FALSE(player.addArmySlot(1));

    EXPECT_EQ(player.getArmyLimit(), PlayerData::kMostArmyLimit);
    EXPECT_EQ(player.GetGold(), 800);
    EXPECT_EQ(announcements, 0);
    EXPECT_EQ(dir.read("player.dat"), saved);
}

TEST_F(PlayerDataGatewayTest, ABoughtSlotPaysFirstThenRaisesTheLimitAndSavesBoth) {
    struct Case {
        int gold, price, goldAfter;
    };
    // At -1 the price is 200, so 250 leaves 50; a price of 50 takes 120 down to 70. Having exactly
    // the price is enough and leaves 0.
    const Case cases[] = {{200, -1, 0}, {250, -1, 50}, {120, 50, 70}, {50, 50, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gold) + " paying " + std::to_string(c.price));
        // Without this the next case would load the limit of 6 saved by the one before and end at
        // 7. In the first round there is no file, and remove then simply returns false.
        std::filesystem::remove(dir.file("player.dat"));
        PlayerDataGateway& player = live();
        player.data.gold = c.gold;
        // Both callbacks write into one list, so it keeps the order in which they were called.
        std::vector<std::string> heard;
        const engine::ScopedSubscription<> gold(Global::OnGoldChange, Global::OnGoldChange.subscribe([&] {
            // Notes the limit at the time of the payment too: it must still be 5, which shows that
            // the gold goes before the slot is added.
            heard.push_back("gold " + std::to_string(player.GetGold()) + ", limit " +
                            std::to_string(player.getArmyLimit()));
        }));
        const engine::ScopedSubscription<int> limit(
            player.OnLimitChaned, player.OnLimitChaned.subscribe(
                                      [&](int newLimit) { heard.push_back("new limit " + std::to_string(newLimit)); }));

        EXPECT_TRUE(player.addArmySlot(c.price));

        EXPECT_EQ(player.GetGold(), c.goldAfter);
        EXPECT_EQ(player.getArmyLimit(), 6);
        EXPECT_EQ(heard,
                  (std::vector<std::string>{"gold " + std::to_string(c.goldAfter) + ", limit 5", "new limit 6"}));
        // Read back from the file, so both the payment and the new limit must have been saved.
        const PlayerDataGateway next;
        EXPECT_EQ(next.GetGold(), c.goldAfter);
        EXPECT_EQ(next.getArmyLimit(), 6);
    }
}

TEST_F(PlayerDataGatewayTest, ATutorialIsRecordedOnceInTheOrderFirstWatched) {
    PlayerDataGateway player;
    EXPECT_FALSE(player.CheckIsTutWatched(TutorialId::armyshop_2));

    player.AddWatchedTut(TutorialId::armyshop_2);
    ASSERT_TRUE(dir.exists("player.dat"));
    // Removing the file makes a further save visible, since it would create the file again.
    std::filesystem::remove(dir.file("player.dat"));
    player.AddWatchedTut(TutorialId::armyshop_2);
    EXPECT_FALSE(dir.exists("player.dat")) << "a tutorial already watched is not saved again";
    player.AddWatchedTut(TutorialId::mainmenu_1);

    EXPECT_TRUE(player.CheckIsTutWatched(TutorialId::armyshop_2));
    EXPECT_TRUE(player.CheckIsTutWatched(TutorialId::mainmenu_1));
    EXPECT_FALSE(player.CheckIsTutWatched(TutorialId::ingame_1));
    // mainmenu_1 has the lower number but was watched later, so a list sorted by number would fail
    // here.
    const std::vector<TutorialId> order{TutorialId::armyshop_2, TutorialId::mainmenu_1};
    EXPECT_EQ(player.data.watchedTutorial, order);
    // The file was deleted after the first tutorial, so finding both shows that a save writes the
    // whole list and not just the new entry.
    EXPECT_EQ(PlayerDataGateway().data.watchedTutorial, order);
}

TEST_F(PlayerDataGatewayTest, AnUnreadableProfileIsKeptAsideAndANewOneStarts) {
    const char* profiles[] = {
        R"({"level": 4, "gold": 90)",         // cut off
        R"({"level": 4, "gold": "plenty"})",  // a field of the wrong type
        R"({"level": 4, "watchedTutorial": 2})",
    };
    for (const char* profile : profiles) {
        SCOPED_TRACE(profile);
        // Clears the copy from the previous round, so that the one checked below was made from
        // this profile.
        std::filesystem::remove(dir.file("player.dat.broken"));
        dir.write("player.dat", profile);
        engine::LogCapture cap;

        PlayerDataGateway player;

        // The level of 4 is dropped even where it could be read: a profile that fails to load is
        // given up as a whole.
        EXPECT_EQ(player.getLevel(), 0);
        EXPECT_EQ(player.GetGold(), 0);
        EXPECT_EQ(dir.read("player.dat.broken"), profile);
        // Fatal, because the next line indexes the first captured line and needs it to exist.
        ASSERT_EQ(cap.count(LogLevel::Warning), 1);
        EXPECT_NE(cap.lines()[0].text.find(player.storedPath), std::string::npos);

        // Saving the new profile writes a fresh player.dat and must leave the copy put aside as it
        // was.
        player.addGold(10);
        EXPECT_EQ(PlayerDataGateway().GetGold(), 10);
        EXPECT_EQ(dir.read("player.dat.broken"), profile);
    }
}

}  // namespace
