#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "characters/Bullets.h"
#include "characters/Character.h"
#include "data/DataGateway.h"
#include "level/BattleArea.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "level/StartBattlePhasePopup.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "support/TestWorld.h"
#include "ui/UiManager.h"

using testing_support::TestWorld;

namespace {

const std::string kLevel = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/battle/BattleLevel.json";
const std::string kStrongGoblins = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/battle/StrongGoblins.json";

// What a played level ends with, to compare runs.
struct Outcome {
    bool victory = false;
    int frames = 0;
    std::vector<int> soldierHealth;
    bool operator==(const Outcome&) const = default;
};

// Plays a level file from the saved army of a new player (one Swordman, one Archer), pressing
// each battle's start button once its popup shows, as a player would.
class BattleLevel {
public:
    explicit BattleLevel(const std::string& level) {
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(2);
        GameManager::Instance().LoadScene(level);
        tw.frame();
    }

    LevelManager& level() { return *GameManager::Instance().currentLevelManager; }
    PhaseManager* phase() { return level().currentPhaseManager.get(); }
    std::string phaseName() { return phase() ? phase()->entity().name() : ""; }

    // Runs until the battle popup of the current phase shows, then presses its start button.
    bool startFight() {
        for (int i = 0; i < 600; ++i) {
            engine::Entity* popup = phase() ? phase()->entity().findChild("BattlePopup") : nullptr;
            if (popup && popup->activeInHierarchy()) {
                engine::Input::injectClick(phaseName() + "/BattlePopup/Canvas/Start");
                tw.frames(3);
                return !popup->activeSelf();
            }
            tw.frame();
        }
        return false;
    }

    // Runs until the level has ended or the phase changed; false when neither happened in time.
    bool runUntil(const std::function<bool()>& done, double seconds = 40) {
        for (int i = 0; i < seconds * 60; ++i) {
            if (done()) return true;
            tw.frame();
            ++frames;
        }
        return done();
    }

    std::vector<Character*> soldiers() {
        std::vector<Character*> out;
        for (const auto& ref : GameManager::Instance().playerArmyOnScene)
            if (ref) out.push_back(ref.get());
        return out;
    }

    Outcome play() {
        Outcome o;
        if (!startFight()) return o;
        runUntil([&] { return phaseName() == "Phase 2" || soldiers().empty(); });
        if (!soldiers().empty() && startFight()) runUntil([&] { return level().victory || soldiers().empty(); });
        o.victory = level().victory;
        o.frames = frames;
        for (Character* c : soldiers()) o.soldierHealth.push_back(c->_currentHp);
        return o;
    }

    TestWorld tw;
    int frames = 0;
};

TEST(BattleLevelTest, TheSavedArmyWinsTwoBattlesAndTheLevelAdvances) {
    BattleLevel b(kLevel);
    ASSERT_EQ(b.phaseName(), "Phase 1");
    EXPECT_EQ(b.level().armyList.size(), 2u) << "one Swordman and one Archer of a new player";
    ASSERT_EQ(GameManager::Instance().enemyArmyOnScene.size(), 1u);
    EXPECT_EQ(AudioManager::Instance().AudioSource->clip, AudioManager::Instance().mainmenuMusic)
        << "the battle music fades in after the old track fades out";

    // Both sides stand in formation, soldiers left of the goblin, and nobody moves before the fight.
    Character& goblin = *GameManager::Instance().enemyArmyOnScene.front();
    const float goblinX = goblin.entity().position().x;
    for (Character* s : b.soldiers()) EXPECT_LT(s->entity().position().x, goblinX);
    b.tw.runSeconds(1.0);
    EXPECT_FLOAT_EQ(goblin.entity().position().x, goblinX);
    EXPECT_EQ(AudioManager::Instance().AudioSource->clip, AudioManager::Instance().battleMusic);

    ASSERT_TRUE(b.startFight()) << "the start button starts the fight and hides the popup";
    EXPECT_EQ(goblin.currentState, Character::State::chasing);
    ASSERT_TRUE(b.runUntil([&] { return b.phaseName() == "Phase 2"; })) << "the first battle is won";
    EXPECT_EQ(GameManager::Instance().enemyArmyOnScene.size(), 1u) << "the dead goblin left the registry; the next one came";

    // The camera travels to the second phase.
    b.tw.runSeconds(2.0);
    const engine::Vec3 cam = engine::Camera::main()->entity().position();
    EXPECT_NEAR(cam.x, b.phase()->entity().position().x, 1e-3);
    EXPECT_NEAR(cam.z, -10.0f, 1e-3);

    // The fixture is played as level 0 of a build with two levels, so there is a level to advance to.
    GameManager::Instance().levelList = {"Level 0", "Level 1"};
    ASSERT_TRUE(b.startFight());
    ASSERT_TRUE(b.runUntil([&] { return b.level().victory; }));
    for (Character* s : b.soldiers()) EXPECT_EQ(s->currentState, Character::State::celebrate);
    EXPECT_EQ(DataGateway::player->getLevel(), 1) << "the saved level advances";
    EXPECT_EQ(UiManager::Instance().currentMenu.get(), UiManager::Instance().endgameMenu.get())
        << "the end-of-level menu is called";
    EXPECT_EQ(GameManager::Instance().currentSceneIndex, 1);
    b.tw.runSeconds(1.0);
    EXPECT_EQ(AudioManager::Instance().AudioSource->clip, AudioManager::Instance().victoryMusic);
    EXPECT_FALSE(AudioManager::Instance().AudioSource->loop);
}

// The slot of every soldier of the level's army in a battle area's formation, in army order.
std::vector<engine::Vec3> formationSlots(LevelManager& level, BattleArea& area) {
    std::vector<engine::Vec3> slots;
    int swordmen = 0, archers = 0;
    for (const auto& soldier : level.armyList) {
        if (!soldier) continue;
        const Character* c = soldier->getComponent<Character>();
        slots.push_back(area.getSlotPos(*soldier, c->type == ArmyType::Swordman ? swordmen++ : archers++));
    }
    return slots;
}

TEST(BattleLevelTest, SurvivorsWaitIdleInTheirSlotsUntilTheNextFightIsStarted) {
    BattleLevel b(kLevel);
    ASSERT_TRUE(b.startFight());
    ASSERT_TRUE(b.runUntil([&] { return b.phaseName() == "Phase 2"; }));
    ASSERT_FALSE(b.level().armyList.empty()) << "the fixture's first battle leaves survivors";
    BattleArea& area = *b.phase()->battle;
    const std::vector<engine::Vec3> slots = formationSlots(b.level(), area);
    // They were set down ahead of the camera, which is still on its way: out of view, and still
    // they must not count as having left it.
    const engine::Bounds view = engine::Camera::main()->viewBounds();
    for (const engine::Vec3& slot : slots) EXPECT_FALSE(view.contains(slot.xy())) << "placed out of view";

    // The camera travels, the popup comes up: all the while the survivors stand in their slots,
    // idle, and the goblins wait too.
    engine::Entity* popup = b.phase()->entity().findChild("BattlePopup");
    for (int frame = 0; frame < 150; ++frame) {
        b.tw.frame();
        std::size_t i = 0;
        for (const auto& soldier : b.level().armyList) {
            ASSERT_TRUE(soldier) << "a survivor was lost before the fight, frame " << frame;
            const Character& c = *soldier->getComponent<Character>();
            EXPECT_EQ(c.currentState, Character::State::idle) << "soldier " << i << ", frame " << frame;
            EXPECT_NEAR(soldier->position().x, slots[i].x, 1e-4f) << "soldier " << i << ", frame " << frame;
            EXPECT_NEAR(soldier->position().y, slots[i].y, 1e-4f) << "soldier " << i << ", frame " << frame;
            ++i;
        }
        for (const auto& goblin : GameManager::Instance().enemyArmyOnScene)
            if (goblin) {
                EXPECT_EQ(goblin->currentState, Character::State::idle);
            }
        if (::testing::Test::HasFailure()) return;
    }
    ASSERT_TRUE(popup && popup->activeInHierarchy()) << "the start control is up by now";

    ASSERT_TRUE(b.startFight());
    for (const auto& soldier : b.level().armyList)
        EXPECT_EQ(soldier->getComponent<Character>()->currentState, Character::State::chasing)
            << "the start control sets them going";
}

// What leaves the view is destroyed: an arrow that missed, and a character, though both keep their
// pictures on child entities.
TEST(BattleLevelTest, AMissedArrowAndACharacterThatLeaveTheViewAreGone) {
    BattleLevel b(kLevel);
    ASSERT_TRUE(b.startFight());
    engine::Ref<Bullets> arrow;
    for (int i = 0; i < 600 && !arrow; ++i) {
        b.tw.frame();
        const std::vector<Bullets*> shots = b.tw.world().findObjectsOfType<Bullets>();
        if (!shots.empty()) arrow = shots.front();
    }
    ASSERT_TRUE(arrow) << "the archer shoots";
    // Turned straight up: it misses everything and flies out of the top of the view.
    arrow->AddVelocity({0.0f, 15.0f});
    const engine::Bounds view = engine::Camera::main()->viewBounds();
    int frames = 0;
    engine::Vec3 last = arrow->entity().position();
    while (arrow && frames < 120) {
        last = arrow->entity().position();
        b.tw.frame();
        ++frames;
    }
    EXPECT_FALSE(arrow) << "still flying out of view after " << frames << " frames";
    // It went in the frame it crossed the top edge (a step is 0.3 units), not earlier.
    EXPECT_GT(last.y, view.max.y - 1.0f) << "destroyed while still in view";

    Character& goblin = *GameManager::Instance().enemyArmyOnScene.front();
    engine::Ref<engine::Entity> goblinEntity(&goblin.entity());
    goblin.entity().setPosition({view.max.x + 30.0f, 0.0f, 0.0f});
    b.tw.frame();
    EXPECT_FALSE(goblinEntity) << "a character out of every view is destroyed";
}

TEST(BattleLevelTest, AStrongerGoblinArmyGivesASingleDefeat) {
    BattleLevel b(kStrongGoblins);
    ASSERT_TRUE(b.startFight());
    ASSERT_TRUE(b.runUntil([&] { return b.soldiers().empty(); }));
    b.tw.runSeconds(3.0);
    EXPECT_FALSE(b.level().victory);
    EXPECT_TRUE(b.level().armyList.empty());
    EXPECT_EQ(DataGateway::player->getLevel(), 0) << "a defeat saves nothing";
    EXPECT_EQ(UiManager::Instance().currentMenu.get(), UiManager::Instance().endgameMenu.get());
    EXPECT_EQ(AudioManager::Instance().AudioSource->clip, AudioManager::Instance().gameoverMusic);
    EXPECT_FALSE(AudioManager::Instance().AudioSource->loop) << "game over plays once";
    EXPECT_EQ(b.phaseName(), "Phase 1") << "the level stops where the army fell";
}

TEST(BattleLevelTest, TheSameRunTwiceGivesTheSameResult) {
    Outcome first, second;
    {
        BattleLevel b(kLevel);
        first = b.play();
    }
    {
        BattleLevel b(kLevel);
        second = b.play();
    }
    EXPECT_TRUE(first.victory);
    EXPECT_EQ(first, second);
}

}  // namespace
