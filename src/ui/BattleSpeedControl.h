#pragma once

#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UiLook.h"

class LevelManager;
class PhaseManager;

// The fast-forward of a battle: while a battle phase is being fought its button steps the speed
// x1, x2, x4 and round again. A faster speed plays more of the very same frames per shown frame
// (engine::Time::setSimulationSpeed), so a battle ends the same way at every speed. Outside a
// battle, and while the game is paused, the game runs at x1; the speed chosen holds for the
// level's later battles, and a level starts at x1. The button's face says the speed: a plain
// button at x1, the accent (gold, dark label) while the fight is fast-forwarded.
class BattleSpeedControl final : public engine::Component {
    ENGINE_COMPONENT(BattleSpeedControl, engine::Component)
public:
    engine::Ref<engine::Entity> button;
    engine::Ref<engine::UIText> label;
    std::vector<int> speeds{1, 2, 4};
    engine::Color normalFace = engine::UiLook::button;
    engine::Color normalLabel = engine::UiLook::text;
    engine::Color fastFace = engine::UiLook::buttonAccent;
    engine::Color fastLabel = engine::UiLook::textDark;

    static void reflect(engine::Reflect<BattleSpeedControl>& r);

    void NextSpeed();
    int speed() const;
    // The battle phase under way in the level being played, or nullptr.
    static PhaseManager* battleUnderWay();

protected:
    void onStart() override;
    void onFrame() override;
    void onDisable() override;

private:
    void apply();
    void showSpeed();

    std::size_t index_ = 0;
    bool inBattle_ = false;
    engine::Ref<LevelManager> level_;
};
