/*
 * Runs a test world frame by frame and checks how the game manager starts, loads scenes, advances
 * the player's level, times the review prompt, hands out soldier templates and stays a single
 * instance. The fixture brings in the main menu and gives the manager its first frame, so its
 * tests begin with player data loaded; the plain TEST cases build their own world because they
 * need another start. A scene load is requested at once but applied at the end of a frame, so
 * several checks deliberately sit between the call and the frame.
 */
#include <gtest/gtest.h>

#include "characters/Character.h"
#include "data/DataGateway.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/services/GameReview.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::LogLevel;
using testing_support::TestWorld;

namespace {

const std::string kAssets = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/game";

// The game as it starts: scene 0 with the game manager, which initialises on its first frame.
class GameManagerTest : public ::testing::Test {
protected:
    GameManagerTest() : tw(kAssets) {
        tw.world().scenes().loadScene("MainMenu");
        tw.frame();  // the load applies at the end of the frame
        tw.frame();  // the game manager's first frame
    }

    // Instance() creates a manager when none exists, so this relies on the constructor having
    // brought in the scene's own one first.
    GameManager& gm() { return GameManager::Instance(); }
    // LoadScene() leaves the load pending and the frame applies it. Tests that check the state
    // between the two call LoadScene() themselves.
    void load(const std::string& scene) {
        gm().LoadScene(scene);
        tw.frame();
    }

    TestWorld tw;
};

TEST_F(GameManagerTest, InitialisesOnItsFirstFrameWithoutWritingAnything) {
    ASSERT_TRUE(gm().initialized());
    EXPECT_EQ(gm().entity().name(), "GameManager");
    EXPECT_EQ(gm().levelList, (std::vector<std::string>{"Level 0", "Level 1", "Level 2", "Level 3", "Level 4"}));
    ASSERT_NE(DataGateway::player, nullptr);
    ASSERT_NE(DataGateway::army, nullptr);
    EXPECT_EQ(gm().currentSceneIndex, 0);
    EXPECT_TRUE(std::filesystem::is_empty(tw.data().path())) << "a new player's run saves nothing by itself";
}

TEST(GameManagerStartTest, TheSavedLevelIsTheCurrentLevel) {
    TestWorld tw(kAssets);
    // The player data must exist and be saved before the menu scene loads, because the manager
    // takes its current level from it when it starts.
    DataGateway::Init();
    DataGateway::player->setLevel(3);
    DataGateway::player->save();
    tw.world().scenes().loadScene("MainMenu");
    tw.frames(2);
    EXPECT_EQ(GameManager::Instance().currentSceneIndex, 3);
}

TEST(GameManagerScenesTest, LevelListIsTheBuildsLevelScenesAfterIndexZeroByFileName) {
    TestWorld tw(kAssets);
    // Each entry tests one rule. "Level 9" is dropped for standing at index 0, MainMenu and
    // Credits for lacking "Level", and "level 5" for its lower case. LevelEditor stays, since
    // containing the word is enough. The last entry has no extension and a dot in its folder, so
    // cutting the name at the first dot would give the wrong result. The order of the build list
    // is kept.
    tw.world().scenes().setBuildList({"scenes/Level 9.json", "scenes/Level 0.json", "Assets/Scenes/Level 1.unity",
                                      "scenes/MainMenu.json", "scenes/Credits.json", "scenes/LevelEditor.json",
                                      "scenes/level 5.json", "nested.dir/Level 2"});
    Entity& e = tw.world().createEntity("GM");
    auto& gm = e.addComponent<GameManager>();
    EXPECT_EQ(gm.GetGameScenesInBuild(),
              (std::vector<std::string>{"Level 0", "Level 1", "LevelEditor", "Level 2"}));
}

TEST_F(GameManagerTest, LoadingALevelCountsItAndCreatesItsLevelManagerOnceLoaded) {
    gm().LoadScene("Level 1");
    // The count goes up with the request itself, while the level manager has to wait until the
    // scene is there.
    EXPECT_EQ(gm().levelPlayed, 1);
    EXPECT_FALSE(gm().currentLevelManager);
    tw.frame();
    ASSERT_EQ(tw.world().activeScene().name(), "Level 1");
    ASSERT_TRUE(gm().currentLevelManager);
    EXPECT_EQ(gm().currentLevelManager->entity().name(), "LevelManager[Level 1]");
    // The level manager is a root of the level's own scene, so it goes away with that scene on the
    // next load.
    EXPECT_EQ(tw.world().activeScene().findRoot("LevelManager[Level 1]"), &gm().currentLevelManager->entity());

    load("MainMenu");
    EXPECT_FALSE(gm().currentLevelManager) << "the main menu has no level manager";
    EXPECT_EQ(tw.world().findObjectsOfType<LevelManager>().size(), 0u);
    EXPECT_EQ(gm().levelPlayed, 1);
}

TEST_F(GameManagerTest, LoadByIndexShowsNothingForALevelTheBuildLacks) {
    // The level list ends at index 4, so 7 names no level: no load is left pending and no level is
    // counted as played.
    gm().LoadSceneByIndex(7);
    EXPECT_FALSE(tw.world().scenes().hasPendingLoad());
    EXPECT_EQ(gm().levelPlayed, 0);
    gm().currentSceneIndex = 3;
    gm().LoadCurrentLevel();
    tw.frame();
    EXPECT_EQ(tw.world().activeScene().name(), "Level 3");
    EXPECT_EQ(gm().currentSceneIndex, 3) << "a load by index does not change the current level";
}

TEST_F(GameManagerTest, NextLevelAdvancesAndSavesUpToTheNumberOfLevels) {
    struct Case {
        int from;
        int expectedIndex;
        bool saves;
    };
    // With five levels the index may reach 5, one past the last level, and that step is still
    // saved. From 5 it stays put, and from 9 it is pulled back to 5; neither of these writes a
    // file.
    for (const Case c : {Case{0, 1, true}, Case{4, 5, true}, Case{5, 5, false}, Case{9, 5, false}}) {
        // Without this the file saved by an earlier case would still be there and hide that a
        // later one saves nothing.
        std::filesystem::remove(tw.data().file("player.dat"));
        gm().currentSceneIndex = c.from;
        gm().NextLevel();
        EXPECT_EQ(gm().currentSceneIndex, c.expectedIndex) << "from " << c.from;
        EXPECT_EQ(tw.data().exists("player.dat"), c.saves) << "from " << c.from;
        if (c.saves) {
            EXPECT_EQ(DataGateway::player->getLevel(), c.expectedIndex);
        }
    }
}

TEST_F(GameManagerTest, ReviewPromptNeedsAPlayedLevelASavedLevelAboveEightAndNoCooldown) {
    DataGateway::player->setLevel(9);
    load("MainMenu");
    EXPECT_FLOAT_EQ(gm().reviewAskCD, 0.0f) << "no level played in this run yet";

    load("Level 0");
    // LoadScene() is called without a frame here, so the cooldown can be read before any time has
    // been taken off the 900.
    gm().LoadScene("MainMenu");
    EXPECT_FLOAT_EQ(gm().reviewAskCD, 900.0f) << "shown, and the next one waits 900 s";
    tw.frame();

    load("Level 0");
    load("MainMenu");
    EXPECT_GT(gm().reviewAskCD, 899.0f) << "within the cooldown nothing more";

    // The cooldown is cleared and a level is played again, which leaves the saved level as the one
    // condition that can hold the prompt back.
    DataGateway::player->setLevel(8);
    gm().reviewAskCD = 0;
    load("Level 0");
    load("MainMenu");
    EXPECT_FLOAT_EQ(gm().reviewAskCD, 0.0f) << "level 8 is not above the bound";
}

TEST_F(GameManagerTest, ReviewCooldownRunsOnScaledTimeAndStopsAtItsFirstValueAtOrBelowZero) {
    gm().reviewAskCD = 1.0f;
    gm().SetGamePaused(true);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    tw.frames(120);
    EXPECT_FLOAT_EQ(gm().reviewAskCD, 1.0f);
    gm().SetGamePaused(false);
    // Each frame takes about 0.133 s off. Seven frames bring 1.0 down to about 0.067, the eighth
    // to about -0.067, and there it stops. If it ran on, 10 s would end near -9, hence the lower
    // bound of just over one frame.
    tw.frames(75, 0.4f / 3.0f);  // 10 s of play
    EXPECT_LE(gm().reviewAskCD, 0.0f);
    EXPECT_GT(gm().reviewAskCD, -0.14f);
}

class FakeReview final : public engine::services::GameReview {
public:
    explicit FakeReview(bool fail, std::vector<std::string>& calls) : fail_(fail), calls_(calls) {}
    void requestReviewFlow(RequestDone done) override {
        calls_.push_back("request");
        // Answers within the call, so the whole flow is over when StartReviewFlow() returns. The
        // first argument is true when the request failed.
        done(fail_, engine::services::ReviewInfo{"info"});
    }
    void launchReviewFlow(const engine::services::ReviewInfo& info) override { calls_.push_back("launch " + info.token); }
    void openStorePage() override { calls_.push_back("store"); }

private:
    bool fail_;
    std::vector<std::string>& calls_;
};

TEST_F(GameManagerTest, ReviewFlowLaunchesOrFallsBackToTheStorePage) {
    for (const bool fail : {false, true}) {
        std::vector<std::string> calls;
        engine::services::GameReview::set(std::make_unique<FakeReview>(fail, calls));
        gm().StartReviewFlow();
        EXPECT_EQ(calls, (fail ? std::vector<std::string>{"request", "store"}
                               : std::vector<std::string>{"request", "launch info"}));
    }
    // Takes out the last fake, which still refers to a list that ended with the loop body.
    engine::services::GameReview::set(nullptr);
}

TEST_F(GameManagerTest, CharacterListsAreEmptiedInPlaceAtEverySceneLoad) {
    auto* players = &gm().playerArmyOnScene;
    auto* enemies = &gm().enemyArmyOnScene;
    Entity& a = tw.world().createEntity("A");
    auto& soldier = a.addComponent<Character>();
    Entity& b = tw.world().createEntity("B");
    auto& goblin = b.addComponent<Character>();
    // The soldier's faction is left as created and lands in the player's list; the goblin has to
    // be set before it is added, since the faction picks the list.
    goblin.selfFaction = GameManager::Faction::EnemyArmy;
    gm().AddToCharactersList(soldier);
    gm().AddToCharactersList(goblin);
    ASSERT_EQ(players->size(), 1u);
    ASSERT_EQ(enemies->size(), 1u);
    gm().RemoveFromCharacterList(goblin);
    // Removing a character that is no longer listed must do no harm.
    gm().RemoveFromCharacterList(goblin);
    EXPECT_TRUE(enemies->empty());

    // No frame follows, so the lists are emptied by the request and not by the arrival of the new
    // scene.
    gm().LoadScene("Level 0");
    EXPECT_TRUE(players->empty());
    EXPECT_EQ(&gm().playerArmyOnScene, players) << "the same list object, shared by every character";
}

TEST_F(GameManagerTest, CatalogueAndSoldierTemplates) {
    ASSERT_NE(gm().getArmyConfig(ArmyType::Swordman), nullptr);
    EXPECT_EQ(gm().getArmyConfig(ArmyType::GoblinEnemy)->name, "Goblin");
    EXPECT_EQ(gm().getArmyConfig(ArmyType::Archer)->baseStats.atk, 140);
    EXPECT_EQ(gm().getArmyConfig(ArmyType::unknown), nullptr);
    EXPECT_EQ(gm().getPrefabPath(ArmyType::Archer), "Prefabs/CharacterPrefab/Archer");

    engine::LogCapture log;
    auto sword = gm().getArmyPrefab(ArmyType::Swordman, 1);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(engine::templatePath(*sword), "Prefabs/CharacterPrefab/Swordman/1");
    EXPECT_EQ(gm().getArmyPrefab(ArmyType::Swordman, 1), sword);
    EXPECT_EQ(gm().getArmyPrefab(ArmyType::Swordman, 6), nullptr);
    // The second request is what the count below depends on: a failed load that was not remembered
    // would log the warning twice.
    EXPECT_EQ(gm().getArmyPrefab(ArmyType::Swordman, 6), nullptr);
    EXPECT_EQ(log.count(LogLevel::Warning, "Resource not found: Prefabs/CharacterPrefab/Swordman/6"), 1)
        << "a failed load is remembered too";

    Entity& holder = tw.world().createEntity("Holder");
    Entity* avatar = gm().InstantiateArmyAvatar(ArmyType::Swordman, 1, &holder);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->parent(), &holder);
    EXPECT_EQ(avatar->localPosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(gm().getArmyAvatarPrefab(ArmyType::unknown, 1), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Type note found: unknown"));
}

TEST(SingletonTest, InstanceCreatesOnePersistentEntityWhenNoneExists) {
    TestWorld tw(kAssets);
    GameManager& first = GameManager::Instance();
    EXPECT_EQ(first.entity().name(), "(singleton)GameManager");
    EXPECT_EQ(&GameManager::Instance(), &first);
    EXPECT_EQ(first.entity().scene(), &tw.world().persistentScene());
    EXPECT_EQ(tw.world().findObjectsOfType<GameManager>().size(), 1u);
}

TEST_F(GameManagerTest, CopyBroughtInByALaterSceneDestroysItself) {
    GameManager* first = &gm();
    engine::LogCapture log;
    load("Level 2");  // this scene holds a game manager of its own
    EXPECT_EQ(tw.world().activeScene().findRoot("Stray GameManager"), nullptr);
    EXPECT_EQ(&gm(), first);
    EXPECT_EQ(tw.world().findObjectsOfType<GameManager>().size(), 1u);
    EXPECT_FALSE(log.contains(LogLevel::Error, "There more than 1 singleton!!"));
}

// Reads the game manager in its own creation step, before the scene's game managers had theirs.
class EarlyReader final : public engine::Component {
    ENGINE_COMPONENT(EarlyReader, engine::Component)
public:
    // Static because the scene creates the component itself and the test holds no handle to it.
    // The test clears it at the end, as it outlives the world.
    static inline GameManager* seen = nullptr;

protected:
    void onCreate() override { seen = &GameManager::Instance(); }
};

TEST(SingletonTest, TwoInTheScenesAtTheFirstReadIsAnErrorAndTheFirstIsKept) {
    TestWorld tw(kAssets);
    engine::registerComponent<EarlyReader>();
    engine::LogCapture log;
    // The reader stands first so that its creation step comes before those of both managers. Its
    // read then finds two candidates and keeps "One", the earlier in the scene.
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [
        {"name": "Reader", "components": [{"type": "EarlyReader"}]},
        {"name": "One", "components": [{"type": "GameManager"}]},
        {"name": "Two", "components": [{"type": "GameManager"}]}]})"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "There more than 1 singleton!!"));
    ASSERT_NE(EarlyReader::seen, nullptr);
    EXPECT_EQ(EarlyReader::seen->entity().name(), "One");
    tw.frame();
    EXPECT_EQ(&GameManager::Instance(), EarlyReader::seen) << "its own creation step kept it";
    EXPECT_EQ(tw.world().findObjectsOfType<GameManager>().size(), 1u) << "the other one went";
    EarlyReader::seen = nullptr;
}

}  // namespace
