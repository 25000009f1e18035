#include <gtest/gtest.h>

#include <vector>

#include "characters/Character.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UiLook.h"
#include "support/TestWorld.h"
#include "ui/BattleSpeedControl.h"

using testing_support::TestWorld;

namespace {

const std::string kLevel = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/battle/BattleLevel.json";
const std::string kSpeedButton = "UI/IngameMenu/LevelControls/SpeedControl/Button";

struct Survivors {
    bool victory = false;
    int simulatedFrames = 0;  // world frames from the first fight's start to the victory
    std::vector<std::pair<std::string, float>> soldiers;  // name and health of each one left
    bool operator==(const Survivors&) const = default;
};

// The battle fixture from a new player's army, fought at one speed: the speed button is pressed
// until it reads that speed as soon as the first fight starts, as a player would.
class SpeedRun {
public:
    explicit SpeedRun(int speed) : speed_(speed) {
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(2);
        GameManager::Instance().LoadScene(kLevel);
        tw.frame();
    }

    engine::Entity* find(const std::string& path) {
        engine::Entity* e = tw.world().activeScene().find(path);
        return e ? e : tw.world().persistentScene().find(path);
    }
    LevelManager& level() { return *GameManager::Instance().currentLevelManager; }
    PhaseManager* phase() { return level().currentPhaseManager.get(); }

    // Presses the start button of the current battle once its popup shows.
    bool startFight() {
        for (int i = 0; i < 600; ++i) {
            engine::Entity* popup = phase() ? phase()->entity().findChild("BattlePopup") : nullptr;
            if (popup && popup->activeInHierarchy()) {
                engine::Input::injectClick(phase()->entity().name() + "/BattlePopup/Canvas/Start");
                step(3);
                return !popup->activeSelf();
            }
            step(1);
        }
        return false;
    }

    void chooseSpeed() {
        for (int presses = 0; presses < 3 && engine::Time::simulationSpeed() != speed_; ++presses) {
            engine::Input::injectClick(kSpeedButton);
            step(3);
        }
    }

    void step(int shownFrames) {
        for (int i = 0; i < shownFrames; ++i) {
            simulated_ += engine::Time::simulationSpeed();
            tw.frame();
        }
    }

    Survivors play() {
        Survivors s;
        if (!startFight()) return s;
        const int start = simulated_;
        chooseSpeed();
        EXPECT_EQ(engine::Time::simulationSpeed(), speed_);
        EXPECT_EQ(find(kSpeedButton + "/Text")->getComponent<engine::UIText>()->text, "x" + std::to_string(speed_));
        // Both battles: the level's next battle keeps the speed the player chose.
        for (int i = 0; i < 40 * 60 && !level().victory; ++i) {
            if (phase() && phase()->entity().name() == "Phase 2" && !fought2_) {
                fought2_ = true;
                if (!startFight()) return s;
                EXPECT_EQ(engine::Time::simulationSpeed(), speed_) << "the next battle keeps the speed chosen";
            }
            step(1);
        }
        s.victory = level().victory;
        s.simulatedFrames = simulated_ - start;
        for (const auto& ref : GameManager::Instance().playerArmyOnScene)
            if (ref) s.soldiers.emplace_back(ref->entity().name(), ref->_currentHp);
        EXPECT_EQ(engine::Time::simulationSpeed(), 1) << "after the battle the game runs at x1";
        return s;
    }

    TestWorld tw;

private:
    int speed_;
    int simulated_ = 0;
    bool fought2_ = false;
};

TEST(BattleSpeedTest, TheSpeedButtonShowsOnlyDuringABattleAndStepsThroughItsSpeeds) {
    SpeedRun run(1);
    EXPECT_FALSE(run.find(kSpeedButton)->activeSelf()) << "hidden until the battle phase is under way";
    ASSERT_TRUE(run.startFight());
    ASSERT_TRUE(run.find(kSpeedButton)->activeInHierarchy());
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        engine::Input::injectClick(kSpeedButton);
        run.step(3);
        seen.push_back(engine::Time::simulationSpeed());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 4, 1}));
    engine::Input::injectClick(kSpeedButton);
    run.step(3);
    engine::Time::setTimeScale(0.0f);  // the pause menu
    run.step(1);
    EXPECT_EQ(engine::Time::simulationSpeed(), 1) << "a paused game's interface runs at its own pace";
    engine::Time::setTimeScale(1.0f);
    run.step(1);
    EXPECT_EQ(engine::Time::simulationSpeed(), 2) << "and the chosen speed comes back with the game";

    GameManager::Instance().LoadScene(kLevel);  // the level again, from its start
    run.step(2);
    EXPECT_EQ(engine::Time::simulationSpeed(), 1) << "outside a battle the game runs at x1";
    ASSERT_TRUE(run.startFight());
    EXPECT_EQ(engine::Time::simulationSpeed(), 1) << "a level starts at x1";
    EXPECT_EQ(run.find(kSpeedButton + "/Text")->getComponent<engine::UIText>()->text, "x1");
}

// The button's look says its state: a working button at x1 (not the resting grey that reads as
// disabled), the accent colour while the fight is fast-forwarded.
TEST(BattleSpeedTest, TheSpeedButtonsFaceSaysTheSpeed) {
    SpeedRun run(1);
    ASSERT_TRUE(run.startFight());
    const engine::UIImage& face = *run.find(kSpeedButton)->getComponent<engine::UIImage>();
    const engine::UIText& label = *run.find(kSpeedButton + "/Text")->getComponent<engine::UIText>();
    const auto same = [](engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    for (int speed : {1, 2, 4, 1}) {
        SCOPED_TRACE("x" + std::to_string(speed));
        ASSERT_EQ(engine::Time::simulationSpeed(), speed);
        EXPECT_FALSE(same(face.drawColor(), engine::UiLook::buttonMuted));
        EXPECT_TRUE(run.find(kSpeedButton)->getComponent<engine::UIButton>()->interactable);
        EXPECT_TRUE(same(face.color, speed == 1 ? engine::UiLook::button : engine::UiLook::buttonAccent));
        EXPECT_TRUE(same(label.color, speed == 1 ? engine::UiLook::text : engine::UiLook::textDark));
        engine::Input::injectClick(kSpeedButton);
        run.step(3);
    }
}

TEST(BattleSpeedTest, AFastForwardedBattleEndsWithTheSameSurvivorsAsAtNormalSpeed) {
    Survivors normal, fast;
    {
        SpeedRun run(1);
        normal = run.play();
    }
    {
        SpeedRun run(4);
        fast = run.play();
    }
    ASSERT_TRUE(normal.victory);
    ASSERT_FALSE(normal.soldiers.empty());
    EXPECT_EQ(fast.victory, normal.victory);
    EXPECT_EQ(fast.soldiers, normal.soldiers) << "the same soldiers with the same health";
    // The fast run is checked once every shown frame, so its end is seen up to three frames late.
    EXPECT_NEAR(fast.simulatedFrames, normal.simulatedFrames, 8);
}

}  // namespace
