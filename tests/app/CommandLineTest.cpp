/*
 * Starts the real program with one command line after another and judges it from outside, by its
 * exit code, its printed text and the files it leaves. A run that is accepted ends with 0, a
 * refused one with 2 and a text that says why. Each test makes its own data folder, so no save
 * carries over to the next. Limits are tried at the last value allowed and at the first one
 * beyond.
 */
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
    // Shows that the frame limit ended the run and that the main menu is where it starts when no
    // scene is named.
    EXPECT_NE(r.output.find("Stopped after 60 frames in scene \"MainMenu\""), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::is_empty(data.path()));
}

TEST(CommandLineTest, BadCommandLinesPrintTheUsageAndExitWithTwo) {
    testing_support::TempDir data;
    // The literals become std::string here so that the flags can be joined with + below. `--frames
    // 3` is accepted by itself in a later test; what is refused here is `--seconds` next to it.
    for (const std::string args : {"--bogus", "--headless --frames 0", "--headless --frames ten", "--window 12x",
                                   "--frames 3 --seconds 1", "--scene Level --level 2", "--fixed-dt 5"}) {
        const RunResult r = runGame(args + " --data-dir '" + data.path() + "'");
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
        EXPECT_NE(r.output.find("Usage:"), std::string::npos) << args << "\n" << r.output;
    }
}

// Every value the run cannot use ends it with code 2 and the reason, before a window opens (the
// runs below have no --headless: a window would open if the check came later).
TEST(CommandLineTest, UnusableValuesExitWithTwoAndTheirReasonBeforeAnyWindow) {
    testing_support::TempDir data;
    // The three files fail at different depths: Broken.json is sound JSON whose size is outside
    // its enumeration, Huge.json holds a number beyond the range of a double (about 1.8e308), and
    // Wrong.json has text where a number belongs.
    data.write("Broken.json", R"({"entities": [{"name": "Chest", "components": [{"type": "RewardChest", "size": 99999}]}]})");
    data.write("Huge.json", "1e800");
    data.write("Wrong.json", R"({"entities": [{"name": "A", "components": [{"type": "Timer", "timeLeft": "soon"}]}]})");
    // Longer than the 255 bytes common file systems allow for a name, so looking for such a file
    // fails with an error instead of finding nothing; the run must still end with the ordinary
    // reason.
    const std::string longName(300, 'a');
    struct Case {
        std::string args;
        std::string reason;
    };
    const Case cases[] = {
        {"--scene Nowhere", "--scene: no scene \"Nowhere\" in the build and no such scene file"},
        {"--scene '" + data.file("Broken.json") + "'",
         data.file("Broken.json") + ": entity 'Chest': RewardChest.size: 99999 is no value of this enumeration"},
        {"--scene '" + data.file("Huge.json") + "'", "--scene: \"" + data.file("Huge.json") + "\" does not load"},
        {"--scene '" + data.file("Wrong.json") + "'", "Timer.timeLeft: expected a number"},
        {"--scene " + longName + ".json", "--scene: no scene \"" + longName + ".json\""},
        {"--level 999", "--level: there is no level 999 in the build"},
        {"--level -1", "--level: Value -1 not in range 0 to 1000000"},
        {"--seed -1", "--seed: takes a whole number from 0 to 18446744073709551615, not -1"},
        {"--seed 18446744073709551616", "not 18446744073709551616"},
        {"--seconds nan", "--seconds: takes a finite number, not nan"},
        {"--seconds inf", "--seconds: takes a finite number, not inf"},
        {"--fixed-dt nan", "--fixed-dt: takes a finite number, not nan"},
        {"--fixed-dt -inf", "--fixed-dt: takes a finite number, not -inf"},
        {"--frames nan", "--frames: Value nan not in range"},
        {"--edit '" + data.file("Missing.json") + "'", "--edit: cannot read " + data.file("Missing.json")},
        {"--edit '" + data.file("Wrong.json") + "'", "--edit: " + data.file("Wrong.json") + ": this level does not fit this version of the game"},
        {"--edit '" + data.file("Huge.json") + "'", "--edit: " + data.file("Huge.json") + ": this is not a shared level"},
        {"--edit --level 3", "--level excludes --edit"},
    };
    for (const Case& c : cases) {
        // The added limit ends a run whose bad value was accepted by mistake, which would
        // otherwise go on in its window. Cases that carry a limit of their own stay as they are,
        // since `--frames` together with `--seconds` is refused for that alone and would hide the
        // reason under test: `--level 999` becomes `--level 999 --frames 600`, while `--seconds
        // nan` gets nothing.
        const bool bounded = c.args.find("--frames") != std::string::npos || c.args.find("--seconds") != std::string::npos;
        const RunResult r = runGame(c.args + (bounded ? "" : " --frames 600") + " --data-dir '" + data.path() + "'");
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.find("Stopped after"), std::string::npos) << "no frame ran: " << c.args << "\n" << r.output;
    }
    // The largest seed is still a seed.
    const RunResult largest = runGame("--headless --frames 2 --seed 18446744073709551615 --data-dir '" + data.path() + "'");
    EXPECT_EQ(largest.exitCode, 0) << largest.output;
}

TEST(CommandLineTest, WindowedRunOpensAWindowAndWritesTheScreenshot) {
    testing_support::TempDir data;
    const std::string shot = data.file("shot.png");
    const RunResult r = runGame("--frames 3 --window 640x360 --screenshot '" + shot + "' --data-dir '" + data.path() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Must stop the test here, because file_size throws when the file is missing.
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 100u);
}

}  // namespace

namespace {

// Below 480x320 the game's screens no longer fit: such a window is refused before it opens.
TEST(CommandLineTest, AWindowSmallerThanTheMinimumIsRefused) {
    testing_support::TempDir data;
    // The first two are one short in a single direction, so width and height are each checked
    // alone. The size counts even in a headless run.
    for (const std::string size : {"479x320", "480x319", "200x150"}) {
        const RunResult r = runGame("--headless --frames 1 --window " + size + " --data-dir '" + data.path() + "'");
        EXPECT_EQ(r.exitCode, 2) << size << "\n" << r.output;
        EXPECT_NE(r.output.find("at least 480x320"), std::string::npos) << size << "\n" << r.output;
    }
    const RunResult smallest = runGame("--headless --frames 1 --window 480x320 --data-dir '" + data.path() + "'");
    EXPECT_EQ(smallest.exitCode, 0) << smallest.output;
}

}  // namespace

namespace {

// Beyond an 8K display a window costs gigabytes; and a number too long for an int must not wrap
// around into a small one (4294967776 is 2^32 + 480).
TEST(CommandLineTest, AWindowLargerThanTheMaximumOrNotAPairOfNumbersIsRefused) {
    testing_support::TempDir data;
    // 4294967616 is 2^32 + 320 and would wrap to the smallest height allowed. 7681 and 4321 are
    // each one past the maximum with the other side in range; the sizes with a sign, a space, a
    // capital X or a trailing x are not two plain numbers.
    for (const std::string size : {"4294967776x720", "1280x4294967616", "16384x16384", "7681x720", "1280x4321",
                                   "-1280x720", "+1280x720", "1280x 720", "1280X720", "1280x720x", "99999999999x720"}) {
        // The quotes keep "1280x 720" one argument, so the space reaches the size check.
        const RunResult r = runGame("--headless --frames 1 --window '" + size + "' --data-dir '" + data.path() + "'");
        EXPECT_EQ(r.exitCode, 2) << size << "\n" << r.output;
        EXPECT_NE(r.output.find("at least 480x320 and at most 7680x4320"), std::string::npos) << size << "\n" << r.output;
        EXPECT_EQ(r.output.find("Stopped after"), std::string::npos) << size;
    }
    const RunResult largest = runGame("--headless --frames 1 --window 7680x4320 --data-dir '" + data.path() + "'");
    EXPECT_EQ(largest.exitCode, 0) << largest.output;
}

}  // namespace
