/*
 * Starts small JSON scenes as complete levels and checks what the level manager does from set-up
 * to the end of the level: phase order, army spawning, chest gold, camera fitting, defeat and
 * victory. Game state such as the army and the scene index is put in place before startLevel,
 * because set-up reads it. After that the tests report deaths or phase ends directly and read back
 * the army list, the music, the saved level and the scene index. The last part kills both sides in
 * one physics step to show that the first outcome ends the level, and that a win held back by a
 * defeat can still come through after a revive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/BattleArea.h"
#include "level/LevelFlowFixture.h"
#include "level/RewardChest.h"
#include "level/ViewportHandler.h"
#include "platform/render/Camera.h"
#include "puzzle/CameraSceneCollider.h"

using level_test::LevelFlowFixture;

namespace {

class LevelManagerTest : public LevelFlowFixture {};

// Turns the phase references into entity names so that a whole list can be compared at once. A
// reference whose phase no longer exists becomes "<gone>", which shows up in the failure text
// instead of being dereferenced.
std::vector<std::string> names(const std::vector<engine::Ref<PhaseManager>>& phases) {
    std::vector<std::string> out;
    for (const auto& p : phases) out.push_back(p ? p->entity().name() : "<gone>");
    return out;
}

TEST_F(LevelManagerTest, PhasesRunInNameOrderCharacterByCharacterAndTheFirstStartsAtSetUp) {
    setArmy({{ArmyType::Swordman, 1}});
    // The phases are listed out of order on purpose. Names compare character by character, so
    // "Phase10" comes before "Phase2" because '1' is less than '2' at the sixth character, while
    // "Phase1" is a prefix of "Phase10" and comes first of all.
    LevelManager& lm = startLevel(camera() + "," + puzzlePhase("Phase3") + "," + puzzlePhase("Phase10") + "," +
                                  puzzlePhase("Phase1") + "," + puzzlePhase("Phase2"));
    ASSERT_TRUE(lm.currentPhaseManager);
    EXPECT_EQ(lm.currentPhaseManager->entity().name(), "Phase1");
    EXPECT_TRUE(lm.currentPhaseManager->onSceneChanging) << "the first phase started during set-up";
    // phaseList holds only the phases still to come; the running one has already been taken out.
    EXPECT_EQ(names(lm.phaseList), (std::vector<std::string>{"Phase10", "Phase2", "Phase3"}));
    EXPECT_TRUE(lm.inited);
    EXPECT_EQ(&gm().currentLevelManager->entity(), &lm.entity());
}

TEST_F(LevelManagerTest, PhasesWithEqualNamesKeepTheOrderTheyWereFoundIn) {
    setArmy({{ArmyType::Swordman, 1}});
    // The number given to each phase ends up as its x position, which is the only way to tell the
    // three phases named "B" apart. "A" is found second but runs first, leaving 1, 3 and 4 in the
    // order found; a sort that is not stable could swap them.
    LevelManager& lm = startLevel(puzzlePhase("B", 1) + "," + puzzlePhase("A", 2) + "," + puzzlePhase("B", 3) + "," +
                                  puzzlePhase("B", 4));
    ASSERT_EQ(lm.currentPhaseManager->entity().name(), "A");
    const std::vector<float> foundOrder{1, 3, 4};
    ASSERT_EQ(lm.phaseList.size(), foundOrder.size());
    for (std::size_t i = 0; i < foundOrder.size(); ++i) {
        EXPECT_EQ(lm.phaseList[i]->entity().name(), "B");
        EXPECT_FLOAT_EQ(lm.phaseList[i]->entity().position().x, foundOrder[i]);
    }
}

TEST_F(LevelManagerTest, TheSavedArmyIsSpawnedKindByKindAtTheKindsLevelAtTheTopOfTheScene) {
    // The first list gives the number of soldiers of each kind and the second the level of each
    // kind: two swordmen at level 3, then one archer at level 1.
    setArmy({{ArmyType::Swordman, 2}, {ArmyType::Archer, 1}}, {{ArmyType::Swordman, 3}, {ArmyType::Archer, 1}});
    LevelManager& lm = startLevel(puzzlePhase("Phase1"));
    ASSERT_EQ(lm.armyList.size(), 3u);
    const std::vector<std::pair<ArmyType, int>> expected{
        {ArmyType::Swordman, 3}, {ArmyType::Swordman, 3}, {ArmyType::Archer, 1}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(lm.armyList[i]);
        EXPECT_EQ(character(lm.armyList[i]).type, expected[i].first) << i;
        EXPECT_EQ(character(lm.armyList[i]).level, expected[i].second) << i;
        EXPECT_EQ(lm.armyList[i]->parent(), nullptr) << "set-up soldiers are spawned before the holder exists";
    }
    ASSERT_TRUE(lm.soldierHolder);
    EXPECT_EQ(lm.soldierHolder->name(), "SoldierHolder");
    EXPECT_EQ(lm.currentPhaseManager->armyOnPhase, 3);
}

TEST_F(LevelManagerTest, AnEmptyArmySpawnsNobodyAndAKindWithNoSoldiersIsSkipped) {
    // Zero and a negative count both have to spawn nobody, so the spawn loop must not treat -2 as
    // a large number.
    setArmy({{ArmyType::Swordman, 0}, {ArmyType::Archer, -2}});
    LevelManager& lm = startLevel(puzzlePhase("Phase1"));
    EXPECT_TRUE(lm.armyList.empty());
}

// One scene of chests and the gold each should hold. The gold is listed in the order in which the
// world finds the chests, so sizes and gold match by index.
struct ChestCase {
    std::vector<std::string> sizes;
    int levelIndex;
    std::vector<int> gold;
};

class ChestGoldTest : public LevelFlowFixture, public ::testing::WithParamInterface<ChestCase> {};

TEST_P(ChestGoldTest, TheLevelsChestGoldIsSharedByWeightAndRoundedChestByChest) {
    const ChestCase& c = GetParam();
    setArmy({{ArmyType::Swordman, 1}});
    // Has to be set before startLevel, since the chests get their gold during set-up from the
    // level index current at that time.
    gm().currentSceneIndex = c.levelIndex;
    std::string scene = puzzlePhase("Phase1");
    // Each chest brings its own leading comma because the phase is already in the scene text. With
    // no sizes the loop adds nothing and the scene stays valid JSON.
    for (std::size_t i = 0; i < c.sizes.size(); ++i)
        scene += R"(,{"name": "Chest)" + std::to_string(i) + R"(", "components": [{"type": "RewardChest", "size": ")" +
                 c.sizes[i] + R"("}]})";
    LevelManager& lm = startLevel(scene);
    EXPECT_EQ(lm.currentLevelIndex, c.levelIndex);
    std::vector<int> gold;
    for (RewardChest* chest : tw.world().findObjectsOfType<RewardChest>()) gold.push_back(chest->goldAmount);
    EXPECT_EQ(gold, c.gold);
    EXPECT_EQ(lm.chestLoaded, c.gold.size());
}

// The small and the big chest at level 5 split 20 gold into 7 and 13, and a single chest takes the
// full 30 at level 45. Each share is rounded by itself, so four equal chests get an equal 6 and
// their sum need not match the level's total. The last case has no chests, which must not upset
// the division by weight.
INSTANTIATE_TEST_SUITE_P(Splits, ChestGoldTest,
                         ::testing::Values(ChestCase{{"SMALL", "BIG"}, 5, {7, 13}},
                                           ChestCase{{"SMALL", "SMALL", "SMALL", "SMALL"}, 25, {6, 6, 6, 6}},
                                           ChestCase{{"MEDIUM"}, 45, {30}}, ChestCase{{}, 5, {}}));

TEST_F(LevelManagerTest, TheCameraShowsTwelveUnitsOfHeightAndGetsItsSceneWallsOnce) {
    setArmy({{ArmyType::Swordman, 1}});
    LevelManager& lm = startLevel(camera() + "," + puzzlePhase("Phase1"));
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    // The orthographic size is half of the visible height, so 6 here and the viewport height of 12
    // below describe the same view.
    EXPECT_FLOAT_EQ(cam->orthographicSize, 6.0f);
    const ViewportHandler* viewport = cam->getComponent<ViewportHandler>();
    ASSERT_NE(viewport, nullptr);
    EXPECT_FLOAT_EQ(viewport->height, 12.0f);
    EXPECT_FLOAT_EQ(viewport->width, 12.0f * cam->aspect());
    EXPECT_NE(cam->getComponent<CameraSceneCollider>(), nullptr);

    lm.InitFirstTime();  // a second call re-fits the camera and changes nothing else
    EXPECT_EQ(cam->entity().getComponents<ViewportHandler>().size(), 1u);
    EXPECT_EQ(cam->entity().getComponents<CameraSceneCollider>().size(), 1u);
    EXPECT_EQ(lm.armyList.size(), 1u);
}

TEST_F(LevelManagerTest, DefeatIsAnnouncedOnceWhenTheLastSoldierDiesAndAgainOnlyForANewSoldier) {
    setArmy({{ArmyType::Swordman, 2}});
    // Read before the level starts, to compare with the saved level after the defeat.
    const int savedLevel = DataGateway::player->getLevel();
    LevelManager& lm = startLevel(puzzlePhase("Phase1"));
    // Both references are taken now because each reported death removes a soldier from armyList,
    // after which the indices would point elsewhere or past the end.
    Character& first = character(lm.armyList[0]);
    Character& second = character(lm.armyList[1]);
    settleMusic();
    ASSERT_EQ(playingMusic(), "travel");

    lm.OnCharacterDead(first);
    settleMusic();
    EXPECT_EQ(playingMusic(), "travel") << "one soldier is still alive";

    lm.OnCharacterDead(second);
    settleMusic();
    EXPECT_EQ(playingMusic(), "gameover");
    EXPECT_TRUE(lm.armyList.empty());

    // The defeat screen may play other music; later deaths of enemies must not announce it again.
    audio().TransitionMusicTo("battle", true);
    // "battle" serves as a marker: a second announcement of the defeat would replace it with
    // "gameover", so finding it still playing proves that none was made.
    settleMusic();
    // This goblin was never in armyList. Its death arrives while the list is already empty, so an
    // empty list alone must not count as a new defeat.
    Character& goblin = *tw.world().instantiate(gm().getArmyPrefab(ArmyType::GoblinEnemy, 1))->getComponent<Character>();
    lm.OnCharacterDead(goblin);
    lm.OnCharacterDead(second);  // the same soldier reported twice
    settleMusic();
    EXPECT_EQ(playingMusic(), "battle");

    lm.SpawnAndAddSoldier(ArmyType::Swordman, 1, 1);
    ASSERT_EQ(lm.armyList.size(), 1u);
    EXPECT_EQ(lm.armyList[0]->parent(), lm.soldierHolder.get()) << "later soldiers go under the holder";
    lm.OnCharacterDead(character(lm.armyList[0]));
    settleMusic();
    EXPECT_EQ(playingMusic(), "gameover") << "a new soldier's death is a new defeat";
    EXPECT_FALSE(lm.victory);
    EXPECT_EQ(DataGateway::player->getLevel(), savedLevel) << "a defeat saves nothing";
}

TEST_F(LevelManagerTest, DestroyedSoldiersLeaveTheArmyList) {
    setArmy({{ArmyType::Swordman, 2}});
    LevelManager& lm = startLevel(puzzlePhase("Phase1"));
    // Taken before the other soldier is destroyed, because the index of the survivor may change
    // once the list is tidied.
    Character& survivor = character(lm.armyList[1]);
    // The soldier is destroyed without any report to OnCharacterDead, and the frame lets the
    // destruction take effect. If its entry still counted, the survivor's death would leave one
    // soldier on the list and no defeat would follow.
    lm.armyList[0]->destroy();
    tw.frame();
    lm.OnCharacterDead(survivor);
    EXPECT_TRUE(lm.armyList.empty());
    settleMusic();
    EXPECT_EQ(playingMusic(), "gameover");
}

TEST_F(LevelManagerTest, WinningTheLastPhaseCelebratesPlaysVictoryOnceAndAdvancesTheSavedLevel) {
    setArmy({{ArmyType::Swordman, 2}});
    // Kept from before the start, since winning raises the index in the game manager.
    const int level = gm().currentSceneIndex;
    LevelManager& lm = startLevel(puzzlePhase("Phase1"));
    ASSERT_FALSE(lm.victory);
    // Ends the phase directly instead of walking soldiers to the checkpoint. The frame after it is
    // needed for the completion to be carried out.
    lm.currentPhaseManager->OnPhaseEnd();
    tw.frame();
    EXPECT_TRUE(lm.victory);
    for (const auto& soldier : lm.armyList) EXPECT_EQ(character(soldier).currentState, Character::State::celebrate);
    EXPECT_EQ(gm().currentSceneIndex, level + 1);
    EXPECT_EQ(DataGateway::player->getLevel(), level + 1);
    EXPECT_EQ(lm.currentLevelIndex, level) << "the won level is the one reported";
    settleMusic();
    EXPECT_EQ(playingMusic(), "victory");
    // The victory music must not loop, unlike a track that plays on through a phase.
    EXPECT_FALSE(audio().AudioSource->loop);
}

TEST_F(LevelManagerTest, ASceneWithoutPhasesIsWonAtSetUpAndPaysTheChestsOfThatLevel) {
    setArmy({{ArmyType::Swordman, 1}});
    gm().currentSceneIndex = 2;
    // With no phase to run, the win already happens inside startLevel and moves the scene index
    // from 2 to 3. The chest must still be paid for level 2, so its gold cannot be worked out from
    // the index after the win.
    LevelManager& lm = startLevel(R"({"name": "Chest", "components": [{"type": "RewardChest", "size": "SMALL"}]})");
    EXPECT_TRUE(lm.victory);
    EXPECT_EQ(lm.currentLevelIndex, 2);
    EXPECT_EQ(gm().currentSceneIndex, 3);
    EXPECT_EQ(tw.world().findObjectsOfType<RewardChest>().front()->goldAmount,
              Global::GetRewardGoldAtLevel(2, true));
}

// ---- a level ends once -----------------------------------------------------------------------

enum class FirstToFall { Soldier, Goblin };

// In one physics step, kills the characters it is given, in that order, the way a fatal blow and
// the death handling of the next state-machine step would.
class StepKiller final : public engine::Component {
    ENGINE_COMPONENT(StepKiller, engine::Component)
public:
    // References rather than plain pointers, so a victim destroyed in the meantime reads as null
    // and is skipped.
    std::vector<engine::Ref<Character>> victims;

protected:
    void onPhysicsStep() override {
        // Empties the list before the first kill, so the physics steps that follow find no victims
        // and nobody is killed twice.
        const auto now = std::exchange(victims, {});
        for (const auto& victim : now) {
            if (!victim) continue;
            // The damage is meant to exceed any health in the test. Calling OnDead right after it
            // keeps both deaths in this one step, in the order of the list.
            victim->GetHurt(1000000);
            victim->OnDead();
        }
    }
};

// Sets up a battle of one against one, so that a single step can meet the conditions for defeat
// and for victory together.
class LevelTieTest : public LevelFlowFixture {
protected:
    // The level's one battle, against one goblin, fought by one swordman; returns the pair.
    std::pair<Character*, Character*> startLastBattle() {
        setArmy({{ArmyType::Swordman, 1}});
        LevelManager& lm = startLevel(camera() + R"(,
            {"name": "Phase1", "components": [{"type": "PhaseManager", "phaseType": "BATTLE"}],
             "children": [{"name": "Battle",
                           "components": [{"type": "BattleArea", "enemyToSpawn": ["GoblinSword1"],
                                           "armySpawnPos": {"ref": "Phase1/Battle/Army"},
                                           "enemySpawnPos": {"ref": "Phase1/Battle/Enemies"}}],
                           "children": [{"name": "Army", "position": [-1, 0]},
                                        {"name": "Enemies", "position": [1, 0]}]}]})");
        level = &lm;
        // Subscribed after the start but before the fight, so the list records each end of the
        // level that the fight brings about.
        lm.levelEnded.subscribe([this](bool won) { outcomes.push_back(won); });
        lm.currentPhaseManager->battle->StartFight();
        tw.frames(3);
        // Both pointers are read after the fight has run a few frames, and they must be used
        // before either character is destroyed.
        Character* soldier = &character(lm.armyList.front());
        Character* goblin = gm().enemyArmyOnScene.front().get();
        return {soldier, goblin};
    }

    // Both fall in the same physics step, in the given order.
    void killBothInOneStep(Character& soldier, Character& goblin, FirstToFall first) {
        // The killer acts only in a physics step, so nothing dies until the frames below run;
        // those frames also leave time for the results to be handled.
        auto& killer = tw.world().createEntity("Killer").addComponent<StepKiller>();
        if (first == FirstToFall::Soldier)
            killer.victims = {&soldier, &goblin};
        else
            killer.victims = {&goblin, &soldier};
        tw.frames(3);
    }

    // Null until startLastBattle has run.
    LevelManager* level = nullptr;
    // One entry for each announced end of the level, true for a win and false for a defeat.
    std::vector<bool> outcomes;
};

class LevelEndsOnceTest : public LevelTieTest, public ::testing::WithParamInterface<FirstToFall> {};

TEST_P(LevelEndsOnceTest, TheFirstOutcomeOfATieEndsTheLevelAndTheOtherIsIgnored) {
    const int savedLevel = DataGateway::player->getLevel();
    auto [soldier, goblin] = startLastBattle();
    killBothInOneStep(*soldier, *goblin, GetParam());
    settleMusic();
    // The extra second gives a wrong second outcome time to appear before the outcomes are
    // counted.
    tw.runSeconds(1.0);

    // Whoever falls first decides: with the goblin first the enemies are gone and the level is
    // won, with the soldier first the army is gone and it is lost.
    const bool won = GetParam() == FirstToFall::Goblin;
    ASSERT_EQ(outcomes.size(), 1u) << "exactly one end of the level";
    EXPECT_EQ(outcomes[0], won);
    EXPECT_EQ(level->victory, won);
    EXPECT_TRUE(level->ended());
    EXPECT_EQ(DataGateway::player->getLevel(), won ? savedLevel + 1 : savedLevel)
        << "the saved level matches the outcome";
    EXPECT_EQ(playingMusic(), won ? "victory" : "gameover");
}

TEST_F(LevelTieTest, ARevivedSoldierAfterALostTieCarriesTheHeldBackWinHome) {
    const int savedLevel = DataGateway::player->getLevel();
    auto [soldier, goblin] = startLastBattle();
    killBothInOneStep(*soldier, *goblin, FirstToFall::Soldier);
    // Makes sure the defeat is the only outcome so far, so the win seen later must come from the
    // revive.
    ASSERT_EQ(outcomes, std::vector<bool>{false});

    // The revive reward brings one soldier back into the battle, whose goblins are all gone.
    level->SpawnSoldierToBattle(ArmyType::Swordman, 1);
    tw.frames(3);
    // Two ends are right here, unlike in the plain tie: the revived soldier reopens the lost
    // level, and with no goblin left the waiting win is announced without another kill.
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true})) << "the held-back completion goes ahead";
    EXPECT_TRUE(level->victory);
    EXPECT_EQ(DataGateway::player->getLevel(), savedLevel + 1);
}

// Runs the tie in both orders and names each run after the one that falls first, so a failure
// shows the order without looking up an index.
INSTANTIATE_TEST_SUITE_P(BothOrders, LevelEndsOnceTest, ::testing::Values(FirstToFall::Soldier, FirstToFall::Goblin),
                         [](const auto& param) {
                             return param.param == FirstToFall::Soldier ? std::string("SoldierFirst")
                                                                       : std::string("GoblinFirst");
                         });

}  // namespace
