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
    std::string common() const { return " --data-dir '" + data.path() + "'"; }
    testing_support::TempDir data;
};

TEST_F(InputCommandLineTest, ABrokenScriptStopsTheRunBeforeItStarts) {
    data.write("bad.json", R"({"events": [{"t": 0, "pointer": "down"}, {"t": 1, "pointer": "jump"}]})");
    const RunResult r = runGame("--headless --frames 5 --input '" + data.file("bad.json") + "'" + common());
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("Input script " + data.file("bad.json") +
                            ": event 2: \"pointer\" is \"down\", \"move\" or \"up\""),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Stopped after"), std::string::npos) << "no frame was run";

    const RunResult missing = runGame("--headless --frames 5 --input '" + data.file("none.json") + "'" + common());
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
    EXPECT_NE(missing.output.find(data.file("none.json") + ": cannot be read"), std::string::npos) << missing.output;
}

TEST_F(InputCommandLineTest, AnEscapeNobodyHandlesEndsTheRun) {
    data.write("esc.json", R"({"events": [{"t": 0.5, "key": "Escape"}]})");
    const RunResult r = runGame("--headless --frames 600 --input '" + data.file("esc.json") + "'" + common());
    EXPECT_EQ(r.exitCode, 0) << r.output;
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
        engine::SurfacePtr picture(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
        SDL_FreeSurface(loaded);
        ASSERT_EQ(picture->w, 640);
        ASSERT_EQ(picture->h, 360);
        // 30 pixels a unit, the origin at (320, 180): the red block's middle, the background below.
        EXPECT_TRUE(render_test::looksLike(render_test::pixelAt(picture.get(), 200, 180), engine::Color::hex(0xff0000)));
        EXPECT_TRUE(render_test::looksLike(render_test::pixelAt(picture.get(), 20, 340), engine::Color::hex(0x102030)));
        EXPECT_TRUE(render_test::looksLike(render_test::pixelAt(picture.get(), 440, 180), engine::Palette::gold));
    }
}

}  // namespace
