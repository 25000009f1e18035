#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/RunGame.h"
#include "support/TestWorld.h"

namespace {

using testing_support::RunResult;
using testing_support::runGame;

TEST(CommandLineTest, HeadlessRunStartsTheMainMenuAndSavesNothing) {
    testing_support::TempDir data;
    const RunResult r = runGame("--headless --frames 60 --data-dir '" + data.path() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Stopped after 60 frames in scene \"MainMenu\""), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::is_empty(data.path()));
}

TEST(CommandLineTest, BadCommandLinesPrintTheUsageAndExitWithTwo) {
    testing_support::TempDir data;
    for (const std::string args : {"--bogus", "--headless --frames 0", "--headless --frames ten", "--window 12x",
                                   "--frames 3 --seconds 1", "--scene Level --level 2", "--fixed-dt 5"}) {
        const RunResult r = runGame(args + " --data-dir '" + data.path() + "'");
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
        EXPECT_NE(r.output.find("Usage:"), std::string::npos) << args << "\n" << r.output;
    }
    const RunResult unknownScene = runGame("--headless --frames 5 --scene Nowhere --data-dir '" + data.path() + "'");
    EXPECT_EQ(unknownScene.exitCode, 2) << unknownScene.output;
    EXPECT_NE(unknownScene.output.find("--scene: no scene \"Nowhere\""), std::string::npos) << unknownScene.output;
}

TEST(CommandLineTest, WindowedRunOpensAWindowAndWritesTheScreenshot) {
    testing_support::TempDir data;
    const std::string shot = data.file("shot.png");
    const RunResult r = runGame("--frames 3 --window 640x360 --screenshot '" + shot + "' --data-dir '" + data.path() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 100u);
}

}  // namespace

namespace {

// Below 480x320 the game's screens no longer fit: such a window is refused before it opens.
TEST(CommandLineTest, AWindowSmallerThanTheMinimumIsRefused) {
    testing_support::TempDir data;
    for (const std::string size : {"479x320", "480x319", "200x150"}) {
        const RunResult r = runGame("--headless --frames 1 --window " + size + " --data-dir '" + data.path() + "'");
        EXPECT_EQ(r.exitCode, 2) << size << "\n" << r.output;
        EXPECT_NE(r.output.find("at least 480x320"), std::string::npos) << size << "\n" << r.output;
    }
    const RunResult smallest = runGame("--headless --frames 1 --window 480x320 --data-dir '" + data.path() + "'");
    EXPECT_EQ(smallest.exitCode, 0) << smallest.output;
}

}  // namespace
