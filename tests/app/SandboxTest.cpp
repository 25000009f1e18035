/*
 * Loads the Sandbox scene once and walks through its physics, skeleton animation and UI input in
 * one continuous run. The steps share one world and its clock, so each check sees the time spent
 * by those before it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/SkeletonAnimation.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/PunchOnClick.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// The engine showcase doubles as the smoke test of its pieces working together.
TEST(SandboxTest, EveryPieceOfTheShowcaseWorks) {
    TestWorld tw;
    // Opened before the load, so problems logged while the scene is being built are counted too.
    engine::LogCapture log;
    ASSERT_TRUE(tw.world().scenes().loadScene("Sandbox"));
    tw.frame();
    ASSERT_EQ(tw.world().activeScene().name(), "Sandbox");
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);

    engine::Entity* crate = tw.world().activeScene().findRoot("Falling crate");
    ASSERT_NE(crate, nullptr);
    // The crate's position is its centre, half a unit above the ground's top: -4 + 0.5 = -3.5.
    tw.runSeconds(3.0);
    // The ground's top is at y = -4; the crate (1 x 1) comes to rest on it.
    EXPECT_NEAR(crate->position().y, -3.5f, 0.1f);

    auto* soldier = tw.world().activeScene().findRoot("Soldier")->getComponent<engine::SkeletonAnimation>();
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->currentAnimation(), "Walk");

    engine::Entity* button = tw.world().activeScene().find("UI/Punch");
    ASSERT_NE(button, nullptr);
    engine::Input::injectClick("UI/Punch");
    // Few enough frames to catch the spring in motion; the second that follows lets it finish.
    tw.frames(6);
    EXPECT_EQ(button->getComponent<engine::PunchOnClick>()->clicks(), 1);
    EXPECT_GT(std::abs(button->localScale().x - 1.0f), 0.01f) << "the button springs";
    tw.runSeconds(1.0);
    EXPECT_FLOAT_EQ(button->localScale().x, 1.0f) << "and settles back";
}

}  // namespace
