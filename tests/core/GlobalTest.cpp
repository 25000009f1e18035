/*
 * Checks the game-wide helpers: prices, gold rewards, enemy codes, changes of the player's gold
 * and spawned effects. The price, reward and enemy tests are plain tables of input and result. The
 * gold tests need DataGateway's global records on a temporary folder, and the effect tests need an
 * assets folder written before the world is made. The effect cache is static and shared between
 * tests, so the fixture empties it each time.
 */
#include "core/Global.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/DataGateway.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "support/TestWorld.h"

using engine::LogLevel;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

TEST(GlobalPrices, FollowTheKindLevel) {
    struct Case {
        int level;
        int upgrade;
        int enhance;
    };
    // Prices are linear, 100 and 10 per level: level 3 costs 300 and 30, and level 0 costs
    // nothing.
    const Case cases[] = {{1, 100, 10}, {3, 300, 30}, {0, 0, 0}, {250, 25000, 2500}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(Global::GetUpgradePriceAtLevel(c.level), c.upgrade);
        EXPECT_EQ(Global::GetEnchancePrice(c.level), c.enhance);
    }
}

TEST(GlobalRewardGold, TakesTheRateOfTheSmallestBoundNotBelowTheLevel) {
    struct Case {
        int level;
        int reward;
        int chests;
    };
    // The two columns change at different bounds: from level 10 to 11 the reward goes from 30 to
    // 35 while the chest figure stays 20 until level 21. Levels below 1 get the first rate, and
    // those past the last bound keep 40 and 30.
    const Case cases[] = {
        {-7, 30, 20}, {0, 30, 20},  {1, 30, 20},  {10, 30, 20}, {11, 35, 20}, {20, 35, 20}, {21, 35, 25},
        {30, 35, 25}, {31, 40, 25}, {40, 40, 25}, {41, 40, 30}, {50, 40, 30}, {51, 40, 30}, {1000, 40, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(Global::GetRewardGoldAtLevel(c.level, false), c.reward);
        EXPECT_EQ(Global::GetRewardGoldAtLevel(c.level, true), c.chests);
    }
}

TEST(GlobalEnemies, EveryCodeIsAGoblinOfItsOwnLevel) {
    const std::pair<Global::Enemy, int> codes[] = {{Global::Enemy::GoblinSword1, 1},
                                                   {Global::Enemy::GoblinSword2, 2},
                                                   {Global::Enemy::GoblinSword3, 3},
                                                   {Global::Enemy::GoblinSword4, 4}};
    engine::LogCapture cap;
    for (const auto& [code, level] : codes) {
        SCOPED_TRACE(static_cast<int>(code));
        EXPECT_EQ(Global::EnemyEnumToType(code), ArmyType::GoblinEnemy);
        EXPECT_EQ(Global::EnemyEnumToLevel(code), level);
    }
    EXPECT_TRUE(cap.lines().empty());
}

TEST(GlobalEnemies, UnknownCodeIsReportedAndFightsAtTheTopLevel) {
    engine::LogCapture cap;
    // 9 matches no enemy code; the cast makes such a value, as bad level data might, and the
    // answer falls back to 4.
    EXPECT_EQ(Global::EnemyEnumToLevel(static_cast<Global::Enemy>(9)), 4);
    EXPECT_EQ(cap.count(LogLevel::Error, "not found enemy with this level"), 1);
}

class GlobalGold : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setDataFolder(data.path());
        DataGateway::Init();
    }
    void TearDown() override {
        DataGateway::player.reset();
        DataGateway::army.reset();
    }

    TempDir data;
};

TEST_F(GlobalGold, ChangesSavesAndThenAnnounces) {
    struct Case {
        int start;
        int amount;
        int after;
    };
    // Gold stops at zero, so 300 - 500 gives 0 and not -200; spending exactly 300 reaches the same
    // floor.
    const Case cases[] = {{300, -500, 0}, {300, -300, 0}, {0, 25, 25}, {40, -15, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.amount));
        // Writing the field directly sets the start without saving or raising the event, so what
        // follows comes from AdjustGold alone.
        DataGateway::player->data.gold = c.start;
        std::filesystem::remove(data.file("player.dat"));
        std::vector<int> goldSeenByListeners;
        // The listener reads the gold while the event is raised, which shows that the new value is
        // in place before the announcement. The subscription is declared after the list it writes
        // to, so it ends first.
        const engine::ScopedSubscription<> listening(Global::OnGoldChange, Global::OnGoldChange.subscribe([&] {
            goldSeenByListeners.push_back(DataGateway::player->GetGold());
        }));

        Global::AdjustGold(c.amount);

        EXPECT_EQ(DataGateway::player->GetGold(), c.after);
        EXPECT_EQ(goldSeenByListeners, std::vector<int>{c.after});
        // A new gateway knows nothing of the value in memory and has to take it from the saved
        // file.
        EXPECT_EQ(PlayerDataGateway().GetGold(), c.after) << "the change is on disk";
    }
}

TEST_F(GlobalGold, BeforeTheDataIsLoadedNothingChanges) {
    // Dropping the player record leaves AdjustGold nothing to change: it logs one error, raises no
    // event and writes no file.
    DataGateway::player.reset();
    int raised = 0;
    const engine::ScopedSubscription<> listening(Global::OnGoldChange,
                                                 Global::OnGoldChange.subscribe([&] { ++raised; }));
    engine::LogCapture cap;

    Global::AdjustGold(10);

    EXPECT_EQ(raised, 0);
    EXPECT_EQ(cap.count(LogLevel::Error), 1);
    EXPECT_FALSE(data.exists("player.dat"));
}

// Effects come from a small assets folder of the test's own, so the template is known exactly.
class GlobalFlashFx : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(assets.path() + "/resources/Fx");
        std::filesystem::create_directories(assets.path() + "/scenes");
        assets.write("scenes/build.json", R"({"scenes": []})");
        writeTemplate("Fx/DeadFx", "DeadFx");
        writeTemplate("Fx/LaserHitFX", "LaserHitFX");
        // The cache outlives worlds; start every test without it.
        Global::FlashFxCache.clear();
    }

    // Writes the smallest template the tests need; the name in it becomes the name of the spawned
    // entity, which the tests compare.
    void writeTemplate(const std::string& path, const std::string& name) {
        assets.write("resources/" + path + ".json", R"({"name": ")" + name + R"(", "children": []})");
    }

    static engine::Entity* holderIn(TestWorld& tw) { return tw.world().activeScene().findRoot("FxHolder"); }

    TempDir assets;
};

TEST_F(GlobalFlashFx, SpawnsEachEffectAtItsPositionUnderOneHolder) {
    TestWorld tw(assets.path());

    Global::SpawnFxAt(Global::FlashFx::Dead, {2.0f, 3.0f});
    Global::SpawnFxAt(Global::FlashFx::LaserHit, {-1.5f, 0.25f});

    engine::Entity* holder = holderIn(tw);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(Global::FxHolder.get(), holder);
    ASSERT_EQ(holder->childCount(), 2u);
    EXPECT_EQ(holder->child(0)->name(), "DeadFx");
    // The 2D position is given a z of 0.
    EXPECT_EQ(holder->child(0)->position(), engine::Vec3(2.0f, 3.0f, 0.0f));
    EXPECT_EQ(holder->child(0)->rotation(), 0.0f);
    EXPECT_EQ(holder->child(1)->name(), "LaserHitFX");
    EXPECT_EQ(holder->child(1)->position(), engine::Vec3(-1.5f, 0.25f, 0.0f));
}

TEST_F(GlobalFlashFx, AfterASceneChangeMakesANewHolderAndKeepsTheLoadedTemplate) {
    TestWorld tw(assets.path());
    Global::SpawnFxAt(Global::FlashFx::Dead, {1.0f, 1.0f});
    ASSERT_NE(holderIn(tw), nullptr);

    // Loading another scene takes the old holder away with its scene, while the effect cache
    // stays.
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": []})"));
    ASSERT_EQ(holderIn(tw), nullptr);
    // Were the template read again, it would now be missing.
    std::filesystem::remove(assets.file("resources/Fx/DeadFx.json"));
    // The file and the engine's own cached copy are both gone, so only FlashFxCache can still
    // supply the template.
    engine::Resources::clearCache();
    engine::LogCapture cap;

    Global::SpawnFxAt(Global::FlashFx::Dead, {4.0f, 5.0f});

    engine::Entity* holder = holderIn(tw);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->childCount(), 1u);
    EXPECT_EQ(holder->child(0)->name(), "DeadFx");
    EXPECT_EQ(holder->child(0)->position(), engine::Vec3(4.0f, 5.0f, 0.0f));
    EXPECT_EQ(cap.count(LogLevel::Warning), 0);
}

TEST_F(GlobalFlashFx, ReplacesAHolderDestroyedWithinTheScene) {
    TestWorld tw(assets.path());
    Global::SpawnFxAt(Global::FlashFx::Dead, {0.0f, 0.0f});
    // The destruction is queued and carried out during the frame; after it the static reference
    // reads as empty, and the next spawn has to make a new holder.
    tw.world().queueDestroy(*holderIn(tw));
    tw.frame();
    ASSERT_TRUE(Global::FxHolder.empty());

    Global::SpawnFxAt(Global::FlashFx::Dead, {0.0f, 0.0f});

    ASSERT_NE(holderIn(tw), nullptr);
    EXPECT_EQ(holderIn(tw)->childCount(), 1u);
}

TEST_F(GlobalFlashFx, AMissingTemplateSpawnsNothingAndIsTriedAgainLater) {
    std::filesystem::remove(assets.file("resources/Fx/LaserHitFX.json"));
    TestWorld tw(assets.path());
    engine::LogCapture cap;

    Global::SpawnFxAt(Global::FlashFx::LaserHit, {0.0f, 0.0f});

    EXPECT_TRUE(cap.contains(LogLevel::Warning, "Resource not found: Fx/LaserHitFX"));
    // The template is looked up before a holder is made, so a miss leaves no empty holder behind.
    EXPECT_EQ(holderIn(tw), nullptr);

    // The file returns without any cache being cleared, so the second spawn works only if the
    // earlier miss was not remembered.
    writeTemplate("Fx/LaserHitFX", "LaserHitFX");
    Global::SpawnFxAt(Global::FlashFx::LaserHit, {0.0f, 0.0f});
    ASSERT_NE(holderIn(tw), nullptr);
    EXPECT_EQ(holderIn(tw)->childCount(), 1u);
}

}  // namespace
