/*
 * Runs the game's real command line parser on made-up arguments and checks what --ads leaves in
 * the options. No result means the program goes on, 2 is a usage error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameApp.h"

namespace {

std::optional<int> parse(std::vector<std::string> args, GameOptions& options) {
    // The parser expects the program's name first. It goes in before the pointers are collected,
    // since inserting moves the strings and would leave earlier pointers dangling.
    args.insert(args.begin(), "hookbridge");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
}

TEST(AdsFlagTest, TheCommandLineSetsTheDesktopVideosAnswers) {
    GameOptions defaults;
    EXPECT_EQ(parse({"--headless"}, defaults), std::nullopt);
    EXPECT_EQ(defaults.app.adsMode, "ready");
    for (const char* mode : {"ready", "none", "fail"}) {
        GameOptions options;
        EXPECT_EQ(parse({"--ads", mode}, options), std::nullopt) << mode;
        EXPECT_EQ(options.app.adsMode, mode);
    }
    for (const char* bad : {"sometimes", "READY", ""}) {
        GameOptions options;
        // Both streams are captured and joined, so the test does not depend on which of them
        // carries the usage text.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(parse({"--ads", bad}, options), 2) << "a usage error: " << bad;
        const std::string usage = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_NE(usage.find("--ads"), std::string::npos) << usage;
        EXPECT_NE(usage.find("Usage:"), std::string::npos) << usage;
    }
}

}  // namespace
