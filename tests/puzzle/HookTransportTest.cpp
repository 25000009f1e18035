#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/Character.h"
#include "data/DataGateway.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "puzzle/DragableObject.h"
#include "puzzle/RopeBridge.h"
#include "support/TestWorld.h"
#include "ui/UiManager.h"

using engine::Input;
using engine::Vec2;
using testing_support::TestWorld;

namespace {

const std::string kBench = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/puzzle/HookBench.json";

// The bench level (flat ground, the hook already on the checkpoint at (3, -0.55)) played by a
// player whose army is `extraSwordmen` soldiers larger than a new player's two.
class HookTransportTest : public ::testing::Test {
protected:
    void start(int extraSwordmen = 0) {
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(2);
        if (extraSwordmen > 0) DataGateway::army->trainArmy(ArmyType::Swordman, extraSwordmen);
        GameManager::Instance().LoadScene(kBench);
        tw.frames(3);
        ASSERT_NE(phase(), nullptr);
        rope = phase()->rope.get();
        ASSERT_NE(rope, nullptr);
        hook = &rope->EndPoint->getComponent<DragableObject>()->entity();
    }

    PhaseManager* phase() { return GameManager::Instance().currentLevelManager->currentPhaseManager.get(); }
    Vec2 hookAt() const { return hook->position().xy(); }
    static Vec2 screen(Vec2 world) { return engine::Camera::main()->worldToScreen({world, 0.0f}); }

    std::vector<Character*> soldiers() {
        std::vector<Character*> out;
        for (const auto& ref : GameManager::Instance().currentLevelManager->armyList)
            if (ref) out.push_back(ref->getComponent<Character>());
        return out;
    }
    int onRope() {
        int n = 0;
        for (Character* c : soldiers())
            if (c->ropeUsed) ++n;
        return n;
    }
    int departed() { return static_cast<int>(soldiers().size() - rope->characterList.size()); }

    // The finger goes down at `from` and slides to `to` over `frames` frames, staying down.
    void slide(Vec2 from, Vec2 to, int frames) {
        Input::injectPointerDown(screen(from));
        tw.frame();
        for (int i = 1; i <= frames; ++i) {
            Input::injectPointerMove(screen(from + (to - from) * (static_cast<float>(i) / frames)));
            tw.frame();
        }
    }

    // Drags the hook off the checkpoint, so that a press beside it sends nobody.
    void dragHookOffTheCheckpoint() {
        slide(hookAt(), {-1.0f, 1.5f}, 40);
        tw.frames(20);
        Input::injectPointerUp();
        tw.frame();
        ASSERT_FALSE(rope->isReadyToMove());
    }

    TestWorld tw;
    RopeBridge* rope = nullptr;
    engine::Entity* hook = nullptr;
};

TEST_F(HookTransportTest, TheHookOnTheCheckpointIsGreenAndShowsTheNotice) {
    start();
    EXPECT_TRUE(rope->isReadyToMove());
    EXPECT_NE(rope->checkpoint.get(), nullptr);
    EXPECT_EQ(rope->hookSprite->color, RopeBridge::kHookOnCheckpoint);
    EXPECT_TRUE(UiManager::Instance().moveNotification->activeSelf());

    // Dragged off the checkpoint to the left: black again, no notice, nobody leaves on a hold.
    dragHookOffTheCheckpoint();
    EXPECT_EQ(rope->checkpoint.get(), nullptr);
    EXPECT_EQ(rope->hookSprite->color, RopeBridge::kHookFree);
    EXPECT_FALSE(UiManager::Instance().moveNotification->activeSelf());
    Input::injectPointerDown(screen({0.0f, -4.0f}));
    tw.frames(40);
    EXPECT_EQ(departed(), 0);
}

TEST_F(HookTransportTest, AHoldOnTheHookSendsNobodyAndAHoldBesideItSendsTheFirstSoldierAtOnce) {
    start();
    Input::injectPointerDown(screen(hookAt() + Vec2{0.2f, 0.1f}));
    tw.frames(60);
    EXPECT_EQ(departed(), 0) << "the finger is on the hook";
    Input::injectPointerUp();
    tw.frame();
    Input::injectPointerDown(screen(hookAt() + Vec2{0.0f, 0.6f}));
    tw.frame();
    EXPECT_EQ(departed(), 1) << "just outside the hook";
}

TEST_F(HookTransportTest, SoldiersLeaveHalfASecondApartWhileTheFingerIsHeld) {
    start(1);
    ASSERT_EQ(rope->characterList.size(), 3u);
    // Wait until the first one has arrived and freed the hook, then hold and count frames.
    const Vec2 holdAt{0.0f, -4.0f};
    std::vector<int> departureFrames;
    auto holdFor = [&](int frames, int& clock) {
        for (int i = 0; i < frames; ++i) {
            const int before = departed();
            tw.frame();
            ++clock;
            if (departed() > before) departureFrames.push_back(clock);
        }
    };
    int clock = 0;
    Input::injectPointerDown(screen(holdAt));
    holdFor(40, clock);  // 0.67 s: departures at the first frame and at 0.5 s
    ASSERT_EQ(departureFrames.size(), 2u);
    EXPECT_EQ(departureFrames[1] - departureFrames[0], 30) << "the first frame at or after 0.5 s";

    // Released before the third: nobody leaves, however long the wait; a new press after more
    // than 0.5 s sends the next one at once.
    Input::injectPointerUp();
    holdFor(60, clock);
    EXPECT_EQ(departureFrames.size(), 2u);
    Input::injectPointerDown(screen(holdAt));
    const int pressedAt = clock + 1;
    holdFor(5, clock);
    ASSERT_EQ(departureFrames.size(), 3u);
    EXPECT_EQ(departureFrames[2], pressedAt);
}

// The notice asks the player to hold; once nobody is left to send it has nothing to ask.
TEST_F(HookTransportTest, TheMoveNoticeGoesWhenNobodyIsLeftToSend) {
    start();
    engine::Entity& notice = *UiManager::Instance().moveNotification;
    ASSERT_TRUE(notice.activeSelf());
    Input::injectPointerDown(screen({0.0f, -4.0f}));
    tw.frame();
    ASSERT_EQ(departed(), 1);
    EXPECT_TRUE(notice.activeSelf()) << "one soldier still waits";
    for (int i = 0; i < 40 && departed() < 2; ++i) tw.frame();
    ASSERT_EQ(departed(), 2);
    EXPECT_FALSE(notice.activeSelf()) << "the last one left, though the finger is still down";
    tw.frames(10);
    EXPECT_FALSE(notice.activeSelf());
    Input::injectPointerUp();
}

TEST_F(HookTransportTest, TheMoveNoticeGoesWhenTheLastWaitingSoldierDies) {
    start();
    engine::Entity& notice = *UiManager::Instance().moveNotification;
    Input::injectPointerDown(screen({0.0f, -4.0f}));
    tw.frame();
    Input::injectPointerUp();
    ASSERT_EQ(departed(), 1);
    ASSERT_TRUE(notice.activeSelf());
    // The soldier still waiting is killed where it stands (it walks, so it can be hurt).
    Character& waiting = *rope->characterList.front()->getComponent<Character>();
    waiting.StartChasing(false);
    waiting.GetHurt(1000000);
    tw.frames(3);
    EXPECT_FALSE(notice.activeSelf());
}

TEST_F(HookTransportTest, ASoldierOnTheRopeLocksTheHookUntilTheLastOneOnItArrivesOrDies) {
    start(1);
    Input::injectPointerDown(screen({0.0f, -4.0f}));
    tw.frame();
    Input::injectPointerUp();
    tw.frame();
    ASSERT_EQ(onRope(), 1);
    EXPECT_EQ(rope->currentUser(), 1);
    EXPECT_TRUE(rope->hookDragger->locked);

    // A press on the hook while it is locked is not seen: the hook stays put.
    const Vec2 before = hookAt();
    slide(hookAt(), hookAt() + Vec2{-1.0f, 1.0f}, 20);
    Input::injectPointerUp();
    tw.frame();
    EXPECT_LT(Vec2::distance(hookAt(), before), 1e-3f);
    EXPECT_FALSE(rope->hookDragger->isDragging());

    // The soldier dies on the rope: it lets go of the rope without arriving; the hook is free
    // although two soldiers still wait.
    Character* walker = nullptr;
    for (Character* c : soldiers())
        if (c->ropeUsed) walker = c;
    ASSERT_NE(walker, nullptr);
    walker->GetHurt(1000000);
    tw.frames(30);  // and the next departure is due
    EXPECT_EQ(rope->currentUser(), 0);
    EXPECT_FALSE(rope->hookDragger->locked);
    EXPECT_EQ(rope->characterList.size(), 2u);
    EXPECT_EQ(phase()->movedCharacter, 0) << "a soldier that died on the way never arrived";

    // The next one crosses and arrives: unlocked again on arrival.
    Input::injectPointerDown(screen({0.0f, -4.0f}));
    tw.frame();
    Input::injectPointerUp();
    ASSERT_EQ(rope->currentUser(), 1);
    for (int i = 0; i < 600 && rope->currentUser() > 0; ++i) tw.frame();
    EXPECT_EQ(rope->currentUser(), 0);
    EXPECT_FALSE(rope->hookDragger->locked);
}

// A waiting soldier that died or was removed is passed over; the one behind it leaves instead.
class WaitingSoldierGoneTest : public HookTransportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WaitingSoldierGoneTest, IsSkippedAndTheNextOneLeaves) {
    const bool destroyed = GetParam();
    start(1);
    ASSERT_EQ(rope->characterList.size(), 3u);
    engine::Entity& first = *rope->characterList.front();
    engine::Entity& second = *rope->characterList[1];
    if (destroyed)
        first.destroy();
    else
        first.getComponent<Character>()->isDead = true;
    tw.frame();
    Input::injectPointerDown(screen({0.0f, -4.0f}));
    tw.frame();
    EXPECT_TRUE(second.getComponent<Character>()->ropeUsed) << "the next soldier leaves at once";
    EXPECT_EQ(rope->characterList.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(DeadOrRemoved, WaitingSoldierGoneTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "Removed" : "Dead");
                         });

TEST_F(HookTransportTest, TheHookEasesTowardTheFingerAndLetsGoWhenTheFingerRunsAway) {
    start();
    dragHookOffTheCheckpoint();
    const Vec2 h0 = hookAt();
    // Pressed beside the hook: no drag.
    Input::injectPointerDown(screen(h0 + Vec2{0.0f, 0.8f}));
    tw.frame();
    EXPECT_FALSE(rope->hookDragger->isDragging());
    Input::injectPointerUp();
    tw.frame();

    // Pressed on it and held 1 unit above: it covers a fifth of the gap per frame.
    Input::injectPointerDown(screen(h0));
    tw.frame();
    ASSERT_TRUE(rope->hookDragger->isDragging());
    Input::injectPointerMove(screen(h0 + Vec2{0.0f, 1.0f}));
    tw.frame();  // the body is told where to go
    tw.frame();  // and has got there at the physics step
    const float covered = hookAt().y - h0.y;
    EXPECT_GT(covered, 0.15f);
    EXPECT_LT(covered, 0.45f);

    // Released: the drag ends and the hook stops where it is.
    Input::injectPointerUp();
    tw.frames(2);
    const Vec2 released = hookAt();
    tw.frames(30);
    EXPECT_FALSE(rope->hookDragger->isDragging());
    EXPECT_LT(Vec2::distance(hookAt(), released), 1e-3f);

    // A finger that jumps more than 2 units away lets go of the hook, which stays.
    Input::injectPointerDown(screen(hookAt()));
    tw.frame();
    Input::injectPointerMove(screen(hookAt() + Vec2{-3.0f, 1.0f}));
    tw.frames(2);
    EXPECT_FALSE(rope->hookDragger->isDragging());
    tw.frames(10);
    EXPECT_LT(Vec2::distance(hookAt(), released), 0.05f);
    Input::injectPointerUp();
}

TEST_F(HookTransportTest, TheGroundAndTheWallsAroundTheViewStopTheHook) {
    start();
    dragHookOffTheCheckpoint();
    const engine::Bounds view = engine::Camera::main()->viewBounds(engine::Screen::size());
    // Down into the ground: it stops on the ground's top (y = -1) with its radius above it.
    slide(hookAt(), hookAt() + Vec2{0.0f, -3.0f}, 90);
    Input::injectPointerUp();
    tw.frame();
    EXPECT_GT(hookAt().y, -1.0f + 0.35f);

    // Up and out through the top of the view, sliding the finger along with the hook so that the
    // drag never lets go: the wall holds it inside.
    Input::injectPointerDown(screen(hookAt()));
    tw.frame();
    for (int i = 0; i < 240; ++i) {
        Input::injectPointerMove(screen(hookAt() + Vec2{0.0f, 1.5f}));
        tw.frame();
    }
    Input::injectPointerUp();
    tw.frame();
    EXPECT_LT(hookAt().y, view.max.y);
    EXPECT_GT(hookAt().y, view.max.y - 1.0f) << "it did get up to the wall";
}

}  // namespace
