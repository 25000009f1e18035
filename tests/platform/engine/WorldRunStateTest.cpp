#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/App.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace {

// The run's one quit flag is the world's: the first request's exit code holds, App's static
// request reaches the running world, and a new world (a new run) starts without a request.
TEST(WorldRunStateTest, TheFirstQuitRequestHoldsAndANewWorldStartsWithoutOne) {
    {
        engine::World world;
        EXPECT_FALSE(world.quitRequested());
        EXPECT_FALSE(engine::App::quitRequested());
        world.requestQuit(2);
        engine::App::requestQuit();  // a "Quit?" answered yes after a failed start request
        EXPECT_TRUE(engine::App::quitRequested());
        EXPECT_EQ(world.quitExitCode(), 2);
    }
    EXPECT_FALSE(engine::App::quitRequested()) << "no world, no run to end";
    engine::App::requestQuit();  // nothing to end: nothing happens
    engine::World next;
    EXPECT_FALSE(next.quitRequested());
    EXPECT_EQ(next.quitExitCode(), 0);
    engine::App::requestQuit();
    EXPECT_TRUE(next.quitRequested());
    EXPECT_EQ(next.quitExitCode(), 0);
}

// A run's state lives with its world: a new world starts on a fresh clock (unpaused, no fast
// forward, frame 0) and on the wall clock, whatever the last run left.
TEST(WorldRunStateTest, ANewWorldStartsAFreshClockAndRunsOnTheWallClock) {
    {
        engine::World world;
        engine::Time::setTimeScale(0.0f);
        engine::Time::setSimulationSpeed(4);
        world.frame(1.0f / 60.0f);
        engine::App::setFixedFrameTime(1.0 / 30.0);
        EXPECT_EQ(world.fixedFrameTime(), std::optional<double>(1.0 / 30.0));
        EXPECT_EQ(engine::Time::frameCount(), 4u);
    }
    engine::World next;
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(engine::Time::simulationSpeed(), 1);
    EXPECT_EQ(engine::Time::frameCount(), 0u);
    EXPECT_EQ(engine::Time::time(), 0.0);
    EXPECT_FALSE(next.fixedFrameTime().has_value());
}

}  // namespace
