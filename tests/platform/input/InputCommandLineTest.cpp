/*
 * Runs the game with an input script or a screenshot request and judges it from outside, by exit
 * code, printed text and the saved picture. Scripts and pictures live in the fixture's temporary
 * directory, and their paths go on the command line. The expected frame counts follow from the
 * script times at 60 frames a second, with the first frame at time 0.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "platform/render/RenderTestSupport.h"
#include "support/RunGame.h"
#include "support/TestWorld.h"

namespace {

using testing_support::RunResult;
using testing_support::runGame;

class InputCommandLineTest : public ::testing::Test {
protected:
    // Begins with a space so that it can directly follow the last quoted argument. The fixture is
    // built anew for each test, so each test has its own data directory.
    std::string common() const { return " --data-dir '" + data.path() + "'"; }
    testing_support::TempDir data;
};

TEST_F(InputCommandLineTest, ABrokenScriptStopsTheRunBeforeItStarts) {
    data.write("bad.json", R"({"events": [{"t": 0, "pointer": "down"}, {"t": 1, "pointer": "jump"}]})");
    const RunResult r = runGame("--headless --frames 5 --input '" + data.file("bad.json") + "'" + common());
    EXPECT_EQ(r.exitCode, 2) << r.output;
    // Entries are counted from 1, so the faulty "jump" in the second entry is reported as event 2.
    EXPECT_NE(r.output.find("Input script " + data.file("bad.json") +
                            ": event 2: \"pointer\" is \"down\", \"move\" or \"up\""),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Stopped after"), std::string::npos) << "no frame was run";

    // A script that is missing ends the run with the same exit code as a faulty one; the message
    // tells them apart.
    const RunResult missing = runGame("--headless --frames 5 --input '" + data.file("none.json") + "'" + common());
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
    EXPECT_NE(missing.output.find(data.file("none.json") + ": cannot be read"), std::string::npos) << missing.output;
}

// In the main menu the back key asks "Quit?": the run ends on yes only.
TEST_F(InputCommandLineTest, EscapeInTheMainMenuQuitsOnlyWhenTheQuestionIsAnsweredYes) {
    const std::string escapes = R"({"t": 1.5, "key": "Escape"})";
    data.write("no.json", R"({"events": [)" + escapes + R"(, {"t": 2.0, "click": "UI/QuitPopup/Panel/NoButton"},
                                           {"t": 2.5, "key": "Escape"}, {"t": 3.0, "key": "Escape"}]})");
    // 240 frames reach 239/60 = 3.98 s, past the last Escape at 3.0 s, so an unwanted quit would
    // show as a smaller frame count.
    const RunResult no = runGame("--headless --frames 240 --input '" + data.file("no.json") + "'" + common());
    EXPECT_EQ(no.exitCode, 0) << no.output;
    EXPECT_EQ(no.output.find("[error]"), std::string::npos) << no.output;
    EXPECT_NE(no.output.find("Stopped after 240 frames"), std::string::npos)
        << "no, then Escape twice (ask again, close the question): the game goes on\n" << no.output;

    data.write("yes.json", R"({"events": [)" + escapes + R"(, {"t": 2.0, "click": "UI/QuitPopup/Panel/YesButton"}]})");
    const RunResult yes = runGame("--headless --frames 600 --input '" + data.file("yes.json") + "'" + common());
    EXPECT_EQ(yes.exitCode, 0) << yes.output;
    // The click at 2.0 s presses on frame 121 and releases on frame 122, and the release is what
    // answers the question.
    EXPECT_NE(yes.output.find("Stopped after 122 frames"), std::string::npos) << yes.output;
}

// A script ends the run where it stands, as a player closing the window does.
TEST_F(InputCommandLineTest, AScriptedQuitEndsTheRun) {
    data.write("quit.json", R"({"events": [{"t": 0.5, "quit": true}]})");
    const RunResult r = runGame("--headless --frames 600 --input '" + data.file("quit.json") + "'" + common());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // 0.5 s is 30 steps of 1/60 s after frame 1, so the quit lands on frame 31 of the 600 allowed.
    EXPECT_NE(r.output.find("Stopped after 31 frames"), std::string::npos) << r.output;
}

// The screenshot is the real frame: the scene's shapes, headless and from a window alike.
TEST_F(InputCommandLineTest, ScreenshotsShowTheDrawnScene) {
    const std::string scene = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/render/scenes/Shapes.json";
    for (const std::string mode : {"--headless", "--fixed-dt 0.0166"}) {  // without and with a window
        SCOPED_TRACE(mode);
        const std::string shot = data.file("shot.png");
        const RunResult r = runGame(mode + " --frames 4 --window 640x360 --scene '" + scene + "' --screenshot '" + shot +
                              "'" + common());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
        SDL_Surface* loaded = IMG_Load(shot.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // Converting gives one known pixel layout whatever the PNG was loaded as. It makes a new
        // surface, so the loaded one has to be freed on its own.
        engine::SurfacePtr picture(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
        SDL_FreeSurface(loaded);
        ASSERT_EQ(picture->w, 640);
        ASSERT_EQ(picture->h, 360);
        // 30 pixels a unit, the origin at (320, 180): the red block's middle, the background below.
        EXPECT_TRUE(render_test::looksLike(render_test::pixelAt(picture.get(), 200, 180), engine::Color::hex(0xff0000)));
        EXPECT_TRUE(render_test::looksLike(render_test::pixelAt(picture.get(), 20, 340), engine::Color::hex(0x102030)));
        // (440 - 320) / 30 is 4 units right of the origin, as far out as the red block's (200 -
        // 320) / 30 = -4 is to the left.
        EXPECT_TRUE(render_test::looksLike(render_test::pixelAt(picture.get(), 440, 180), engine::Palette::gold));
    }
}

}  // namespace
