/*
 * Checks where a battle phase places soldiers and goblins, and what sets them fighting. Every test
 * first sets the army and then loads a one-phase level that startBattle writes as inline JSON.
 * Placement is compared with slot positions worked out here from the two anchors, while the fight
 * is followed through the characters' states, which go from idle to chasing. The later tests cover
 * walking to a slot, reviving a soldier, destroyed enemies and the start popup.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "level/BattleArea.h"
#include "level/LevelFlowFixture.h"
#include "level/StartBattlePhasePopup.h"
#include "platform/ui/UIButton.h"

using level_test::LevelFlowFixture;

namespace {

// Added to the y of every expected slot: characters stand with their origin this far above the
// slot's row.
constexpr float kLift = 0.5f * LevelFlowFixture::kOriginAboveFeet;
// World positions of the anchors in startBattle's JSON: the phase lies at x = 10, so the army's
// local -13 gives -3 and the enemies' local -6 gives 4. Change both places together.
const engine::Vec3 kArmyAnchor{-3.0f, 1.0f, 0.0f};
const engine::Vec3 kEnemyAnchor{4.0f, 2.0f, 0.0f};

class BattleAreaTest : public LevelFlowFixture {
protected:
    // Loads a level with the given number of goblins; zero leaves the enemy list empty. The popup,
    // if given, becomes a child of the phase beside the battle, with its comma added only then so
    // that the JSON stays valid.
    LevelManager& startBattle(int goblins, const std::string& popupJson = "") {
        std::string enemies;
        // The template number cycles from 1 to 4, so seven goblins are numbered 1, 2, 3, 4, 1, 2,
        // 3.
        for (int i = 0; i < goblins; ++i) enemies += std::string(i ? "," : "") + "\"GoblinSword" + std::to_string(i % 4 + 1) + "\"";
        return startLevel(R"({"name": "Phase1", "position": [10, 0], "components": [{"type": "PhaseManager", "phaseType": "BATTLE"}],
            "children": [)" + (popupJson.empty() ? "" : popupJson + ",") +
                          R"({"name": "Battle", "components": [{"type": "BattleArea", "enemyToSpawn": [)" + enemies +
                          R"(], "armySpawnPos": {"ref": "Phase1/Battle/Army"}, "enemySpawnPos": {"ref": "Phase1/Battle/Enemies"}}],
                "children": [{"name": "Army", "position": [-13, 1]}, {"name": "Enemies", "position": [-6, 2]}]}]})");
    }
    BattleArea& battle(LevelManager& lm) { return *lm.currentPhaseManager->battle; }
    // Compares x and y only. Failures are not fatal, so one run reports every misplaced character.
    static void expectAt(const engine::Entity& e, float x, float y, const std::string& what) {
        EXPECT_NEAR(e.position().x, x, 1e-4f) << what;
        EXPECT_NEAR(e.position().y, y, 1e-4f) << what;
    }
};

TEST_F(BattleAreaTest, SwordmenFillColumnsOfFiveRightOfTheAnchorAndTheSixthStartsTheNextColumn) {
    setArmy({{ArmyType::Swordman, 6}});
    LevelManager& lm = startBattle(0);
    ASSERT_EQ(lm.armyList.size(), 6u);
    // Rows go down by 0.6: the fifth swordman (i = 4) stands at y = 1 - 2.4 = -1.4 plus the lift.
    for (int i = 0; i < 5; ++i)
        expectAt(*lm.armyList[i], kArmyAnchor.x + 0.7f, kArmyAnchor.y - 0.6f * i + kLift, "swordman " + std::to_string(i));
    // Index 5 gives column 5 / 5 = 1 and row 5 % 5 = 0, so x = -3 + 1.4 = -1.6.
    expectAt(*lm.armyList[5], kArmyAnchor.x + 1.4f, kArmyAnchor.y + kLift, "the sixth swordman: column 1, row 0");
    for (const auto& s : lm.armyList) {
        EXPECT_EQ(s->parent(), &battle(lm).entity());
        EXPECT_EQ(character(s).currentState, Character::State::idle) << "placed, not fighting yet";
    }
}

TEST_F(BattleAreaTest, ArchersAndSwordmenCountTheirOwnSlotsInArmyOrder) {
    setArmy({{ArmyType::Swordman, 1}, {ArmyType::Archer, 3}});
    LevelManager& lm = startBattle(0);
    ASSERT_EQ(lm.armyList.size(), 4u);
    expectAt(*lm.armyList[0], kArmyAnchor.x + 0.7f, kArmyAnchor.y + kLift, "the swordman");
    // The archers are entries 1 to 3 of the army but fill rows 0 to 2, because the swordman before
    // them does not use up an archer slot.
    for (int i = 0; i < 3; ++i)
        expectAt(*lm.armyList[i + 1], kArmyAnchor.x - 0.7f, kArmyAnchor.y - 0.6f * i + kLift,
                 "archer " + std::to_string(i) + ": one column left of the anchor");
}

TEST_F(BattleAreaTest, EnemiesSpawnInOrderFromTheirOwnAnchorWithColumnsGoingLeft) {
    setArmy({{ArmyType::Swordman, 1}});
    LevelManager& lm = startBattle(7);
    const BattleArea& area = battle(lm);
    ASSERT_EQ(area.enemyList.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        const engine::Entity& enemy = *area.enemyList[i];
        EXPECT_EQ(enemy.name(), "Enemy");
        EXPECT_EQ(enemy.parent(), nullptr);
        EXPECT_EQ(character(area.enemyList[i]).type, ArmyType::GoblinEnemy);
        // The level follows the number in the template's name, so the fifth goblin is level 1
        // again.
        EXPECT_EQ(character(area.enemyList[i]).level, i % 4 + 1);
        const int column = i / 5, row = i % 5;
        // Every other row a step further back: rows 0.6 apart would hide the goblins behind each
        // other.
        const float stagger = row % 2 == 1 ? BattleArea::kEnemyRowStagger : 0.0f;
        // For the last goblin, i = 6 gives column 1 and row 1: x = 4 + 0.7 - 0.7 plus the stagger,
        // y = 2 - 0.6 = 1.4 plus the lift.
        expectAt(enemy, kEnemyAnchor.x + 0.7f - 0.7f * column + stagger, kEnemyAnchor.y - 0.6f * row + kLift,
                 "enemy " + std::to_string(i));
    }
    // Only the first column is compared. Its goblins share a column offset, so the stagger alone
    // must make the gap.
    for (int i = 1; i < 5; ++i) {
        const engine::Vec3 above = area.enemyList[i - 1]->position(), here = area.enemyList[i]->position();
        EXPECT_GT(std::abs(here.x - above.x), 0.5f) << "enemy " << i << " does not stand right in front of the one behind";
    }
    EXPECT_EQ(lm.currentPhaseManager->enemyOnPhase, 7);
}

TEST_F(BattleAreaTest, DeadSoldiersAreNotPlaced) {
    setArmy({{ArmyType::Swordman, 2}});
    LevelManager& lm = startBattle(1);
    BattleArea& area = battle(lm);
    Character& dead = character(lm.armyList[0]);
    dead.isDead = true;
    // Far from any slot, so that a placement by the call below, which asks for an immediate jump,
    // would show.
    lm.armyList[0]->setPosition({50, 50, 0});
    area.AddSoldier(*lm.armyList[0], 3, true);
    expectAt(*lm.armyList[0], 50, 50, "a dead soldier stays where it is");
}

TEST_F(BattleAreaTest, AnEmptyArmyListPlacesNobody) {
    setArmy({{ArmyType::Swordman, 1}});
    LevelManager& lm = startBattle(1);
    // Keeps hold of the soldier after the list is cleared; the entity itself stays in the world.
    engine::Ref<engine::Entity> soldier = lm.armyList[0];
    soldier->setParent(nullptr);
    soldier->setPosition({50, 50, 0});
    lm.armyList.clear();
    battle(lm).buildCharacterList();
    EXPECT_EQ(soldier->parent(), nullptr);
    expectAt(*soldier, 50, 50, "not in the army list, not placed");
}

TEST_F(BattleAreaTest, PlacementWithoutBlinkWalksTheSoldierToItsSlot) {
    setArmy({{ArmyType::Swordman, 1}});
    LevelManager& lm = startBattle(1);
    engine::Entity& soldier = *lm.armyList[0];
    soldier.setPosition({-20, 1, 0});
    // Set beforehand so that the last check proves the walk clears it.
    character(lm.armyList[0]).reachCheckpoint = true;
    battle(lm).AddSoldier(soldier, 1, false);
    expectAt(soldier, -20, 1, "it walks, it does not jump");
    const engine::Vec3 target = character(lm.armyList[0]).moveToTargetPoint;
    // Slot 1 is column 0, row 1: x = -3 + 0.7 = -2.3 and y = 1 - 0.6 = 0.4 plus the lift.
    EXPECT_NEAR(target.x, kArmyAnchor.x + 0.7f, 1e-4f);
    EXPECT_NEAR(target.y, kArmyAnchor.y - 0.6f + kLift, 1e-4f);
    EXPECT_EQ(character(lm.armyList[0]).currentState, Character::State::moveToPoint);
    EXPECT_FALSE(character(lm.armyList[0]).reachCheckpoint);
}

TEST_F(BattleAreaTest, TheRevivedSoldierTakesSlotZeroOfItsKindAndTheFightRestarts) {
    setArmy({{ArmyType::Swordman, 2}});
    LevelManager& lm = startBattle(2);
    BattleArea& area = battle(lm);
    area.StartFight();
    lm.OnCharacterDead(character(lm.armyList[0]));
    // The first death took its soldier off the list, so index 0 is now the second one.
    lm.OnCharacterDead(character(lm.armyList[0]));
    ASSERT_TRUE(lm.armyList.empty());

    lm.SpawnSoldierToBattle(ArmyType::Swordman, 2);
    ASSERT_EQ(lm.armyList.size(), 1u);
    engine::Entity& revived = *lm.armyList[0];
    EXPECT_EQ(revived.parent(), &area.entity());
    expectAt(revived, kArmyAnchor.x + 0.7f, kArmyAnchor.y + kLift, "slot 0 of the swordmen");
    EXPECT_EQ(character(lm.armyList[0]).level, 2);
    EXPECT_EQ(character(lm.armyList[0]).currentState, Character::State::chasing);
    // The goblins must be chasing as well, not just the revived soldier.
    for (const auto& enemy : area.enemyList) EXPECT_EQ(character(enemy).currentState, Character::State::chasing);
    settleMusic();
    EXPECT_EQ(playingMusic(), "battle");
    EXPECT_TRUE(audio().AudioSource->loop);
}

TEST_F(BattleAreaTest, StartFightSkipsEnemiesAlreadyDestroyed) {
    setArmy({{ArmyType::Swordman, 1}});
    LevelManager& lm = startBattle(2);
    BattleArea& area = battle(lm);
    area.enemyList[0]->destroy();
    // After this frame the reference reads as empty, but its entry stays in the list, so the
    // surviving goblin is still at index 1 and StartFight has to step over the gap.
    tw.frame();
    ASSERT_FALSE(area.enemyList[0]);
    area.StartFight();
    EXPECT_EQ(character(area.enemyList[1]).currentState, Character::State::chasing);
    EXPECT_EQ(character(lm.armyList[0]).currentState, Character::State::chasing);
}

TEST_F(BattleAreaTest, ThePopupShowsAtPhaseStartAndItsButtonStartsTheFightAndHidesIt) {
    setArmy({{ArmyType::Swordman, 1}});
    // The popup is inactive in the JSON, so finding it active after loading shows that the start
    // of the phase turned it on.
    LevelManager& lm = startBattle(1, R"({"name": "Popup", "active": false,
        "components": [{"type": "StartBattlePhasePopup", "startButton": {"ref": "Phase1/Popup/Start"}}],
        "children": [{"name": "Start", "components": [{"type": "UIButton"}]}]})");
    PhaseManager& phase = *lm.currentPhaseManager;
    ASSERT_TRUE(phase.battlePopup) << "found among inactive children";
    EXPECT_TRUE(phase.battlePopup->activeSelf());
    auto* popup = phase.battlePopup->getComponent<StartBattlePhasePopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->levelManager.get(), &lm);
    EXPECT_EQ(character(battle(lm).enemyList[0]).currentState, Character::State::idle);

    popup->StartFight();  // the popup's own operation does nothing
    EXPECT_EQ(character(battle(lm).enemyList[0]).currentState, Character::State::idle);

    // Raising the event stands in for a press: the handler attached to the button, not the popup's
    // StartFight, begins the fight and hides the popup.
    popup->startButton->onClick.raise();
    EXPECT_EQ(character(battle(lm).enemyList[0]).currentState, Character::State::chasing);
    EXPECT_EQ(character(lm.armyList[0]).currentState, Character::State::chasing);
    EXPECT_FALSE(phase.battlePopup->activeSelf());
}

}  // namespace
