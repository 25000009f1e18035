#include <gtest/gtest.h>

#include "platform/engine/App.h"
#include "platform/engine/World.h"

namespace {

// The run's one quit flag is the world's: the first request's exit code holds, App's static
// request reaches the running world, and a new world (a new run) starts without a request.
TEST(WorldQuitTest, TheFirstRequestHoldsAndANewWorldStartsWithoutOne) {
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

}  // namespace
