/*
 * Drives engine input with injected events, raw SDL events and JSON scripts, and checks what game
 * code reads back frame by frame. The sources share one path: an event is queued, a world frame
 * plays what is due, and the static Input getters then report that frame's state until the next
 * one. A press and the release that follows it are spread over two frames, so many tests compare a
 * whole sequence of frames rather than a single reading. The last tests need no world: they feed
 * broken and good scripts to the parser and the file loader and check the error text.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderTestSupport.h"
#include "support/TestWorld.h"

namespace {

using engine::Input;
using engine::Vec2;

// What the pointer read in one frame.
struct PointerFrame {
    // Exactly one pattern fits each phase: held is already true on the frame of the press and
    // already false on the frame of the release. Brace initialisers rely on this order.
    bool down, held, up;
    // Lets EXPECT_EQ compare whole vectors of frames, so a press that comes one frame late fails
    // the test.
    bool operator==(const PointerFrame&) const = default;
};

// Reads the state of the frame that ran last, so call it after tw.frame(), not straight after an
// injection.
PointerFrame pointerNow() { return {Input::getPointerDown(), Input::getPointer(), Input::getPointerUp()}; }

// GoogleTest finds this by argument lookup and prints the three flags in a failure message instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const PointerFrame& f) {
    return out << "{down " << f.down << ", held " << f.held << ", up " << f.up << "}";
}

// GoogleTest builds a new fixture object for each TEST_F, so each test gets its own world and no
// button or finger is carried over in it.
class InputTest : public ::testing::Test {
protected:
    // Runs n frames and notes the pointer in each.
    std::vector<PointerFrame> run(int n) {
        // Element i is the state after the (i + 1)th frame of this call; a later call carries on
        // from there, so tests add up the lengths of their runs to know the frame number.
        std::vector<PointerFrame> out;
        for (int i = 0; i < n; ++i) {
            tw.frame();
            out.push_back(pointerNow());
        }
        return out;
    }
    // Dereferences without a null check, so use it only while an input system is current.
    engine::InputSystem& input() { return *engine::InputSystem::current(); }

    testing_support::TestWorld tw;
};

// The phases in the order a click goes through them. A press that lasts shows kPressed once, then
// kHeld until kReleased, again for one frame.
constexpr PointerFrame kPressed{true, true, false};
constexpr PointerFrame kHeld{false, true, false};
constexpr PointerFrame kReleased{false, false, true};
constexpr PointerFrame kIdle{false, false, false};

// An injection changes nothing until a frame runs. The release is given no position, so the
// pointer keeps that of the last move.
TEST_F(InputTest, InjectedPointerGoesDownIsHeldAndComesUpOnTheRightFrames) {
    Input::injectPointerDown({100, 200});
    EXPECT_EQ(run(3), (std::vector<PointerFrame>{kPressed, kHeld, kHeld}));
    EXPECT_EQ(Input::pointerPosition(), (Vec2{100, 200}));
    Input::injectPointerMove({150, 210});
    EXPECT_EQ(run(1), std::vector<PointerFrame>{kHeld});
    EXPECT_EQ(Input::pointerPosition(), (Vec2{150, 210}));
    Input::injectPointerUp();
    EXPECT_EQ(run(2), (std::vector<PointerFrame>{kReleased, kIdle}));
    EXPECT_EQ(Input::pointerPosition(), (Vec2{150, 210})) << "released where it was";
}

// If both were applied in one frame, game code polling once a frame would miss the click. So the
// queue stops at a change that has to be seen: frame 1 plays the press at (10, 10), frame 2 the
// release, frame 3 the second press, which then stays held at (40, 40).
TEST_F(InputTest, APressAndReleaseInOneFrameAreSeenOnTwoFrames) {
    Input::injectPointerDown({10, 10});
    Input::injectPointerMove({20, 20});
    Input::injectPointerUp({30, 30});
    Input::injectPointerDown({40, 40});
    const std::vector<PointerFrame> frames = run(5);
    EXPECT_EQ(frames, (std::vector<PointerFrame>{kPressed, kReleased, kPressed, kHeld, kHeld}));
    EXPECT_EQ(Input::pointerPosition(), (Vec2{40, 40}));
}

TEST_F(InputTest, KeysAndTheBackKey) {
    Input::injectKeyDown(SDLK_SPACE);
    tw.frame();
    EXPECT_TRUE(Input::getKeyDown(SDLK_SPACE));
    EXPECT_TRUE(Input::getKey(SDLK_SPACE));
    EXPECT_FALSE(Input::backPressed());
    tw.frame();
    EXPECT_FALSE(Input::getKeyDown(SDLK_SPACE));
    EXPECT_TRUE(Input::getKey(SDLK_SPACE));
    Input::injectKeyUp(SDLK_SPACE);
    tw.frame();
    EXPECT_TRUE(Input::getKeyUp(SDLK_SPACE));
    EXPECT_FALSE(Input::getKey(SDLK_SPACE));

    // Escape on a keyboard and the Android back button count as the same request. consumeBack()
    // clears it within the frame, so one press closes one thing even when several listeners poll
    // it.
    for (const SDL_Keycode back : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Input::injectKeyDown(back);
        Input::injectKeyUp(back);
        tw.frame();
        EXPECT_TRUE(Input::backPressed());
        Input::consumeBack();
        EXPECT_FALSE(Input::backPressed()) << "handled by somebody";
        tw.frame();
        EXPECT_FALSE(Input::backPressed()) << "for one frame only";
    }
}

// The zeroed event leaves fields the tests don't set at 0. The default for which stands for an
// ordinary mouse; SDL_TOUCH_MOUSEID there marks a mouse event that SDL made from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// x and y are fractions of the window from 0 to 1, as SDL reports touches, not pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST_F(InputTest, TheLeftMouseButtonIsThePointer) {
    tw.world().handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 6, SDL_BUTTON_RIGHT));
    // SDL can send a touch twice, as a finger event and as a mouse event. Taking the echo as well
    // would press the pointer a second time.
    tw.world().handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 7, 8, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(run(1), std::vector<PointerFrame>{kIdle}) << "other buttons and touch echoes are not the pointer";
    tw.world().handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 300, 400));
    EXPECT_EQ(run(1), std::vector<PointerFrame>{kPressed});
    EXPECT_EQ(Input::pointerPosition(), (Vec2{300, 400}));
    tw.world().handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 310, 400));
    EXPECT_EQ(run(1), std::vector<PointerFrame>{kReleased});
}

TEST_F(InputTest, TheFirstFingerIsThePointerInOutputPixels) {
    tw.world().handleEvent(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    tw.world().handleEvent(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger
    EXPECT_EQ(run(1), std::vector<PointerFrame>{kPressed});
    EXPECT_EQ(Input::pointerPosition(), (Vec2{640, 180})) << "normalised times the 1280x720 output";
    // Both fingers are seen, in the order they came down (a pinch reads them).
    ASSERT_EQ(Input::touchCount(), 2);
    // The index is the order of touching down, not the SDL finger id: finger 7 is 0 and finger 8
    // is 1. Finger 8 lies at 0.9 * 1280 = 1152 and 0.9 * 720 = 648.
    EXPECT_EQ(Input::touchPosition(0), (Vec2{640, 180}));
    EXPECT_EQ(Input::touchPosition(1), (Vec2{1152, 648}));
    tw.world().handleEvent(finger(SDL_FINGERMOTION, 8, 0.75f, 0.5f));
    EXPECT_EQ(run(1), std::vector<PointerFrame>{kHeld}) << "the second finger moves no pointer";
    EXPECT_EQ(Input::touchPosition(1), (Vec2{960, 360}));
    tw.world().handleEvent(finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    EXPECT_EQ(run(1), std::vector<PointerFrame>{kHeld});
    EXPECT_EQ(Input::touchCount(), 1);
    // Motion and release arrive before the same frame and are both played in it, because the press
    // was already seen frames ago. The pointer ends at 0.25 * 1280 = 320 and 0.5 * 720 = 360.
    tw.world().handleEvent(finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f));
    tw.world().handleEvent(finger(SDL_FINGERUP, 7, 0.25f, 0.5f));
    EXPECT_EQ(run(1), std::vector<PointerFrame>{kReleased});
    EXPECT_EQ(Input::pointerPosition(), (Vec2{320, 360}));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::touchPosition(0), (Vec2{})) << "no finger: nowhere";
}

// No pointer-up or key-up is sent here. The focus event alone must produce both releases, else a
// key let go while another window has the focus would stay held.
TEST_F(InputTest, LosingFocusReleasesWhatWasHeld) {
    Input::injectPointerDown({1, 1});
    Input::injectKeyDown(SDLK_a);
    tw.frame();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    tw.world().handleEvent(e);
    EXPECT_EQ(run(1), std::vector<PointerFrame>{kReleased});
    EXPECT_TRUE(Input::getKeyUp(SDLK_a));
    EXPECT_FALSE(Input::getKey(SDLK_a));
}

// A parse failure is noted by EXPECT_TRUE and an empty script comes back, so the test goes on
// without dereferencing an empty result. The text must be well-formed JSON, since
// nlohmann::json::parse throws otherwise.
engine::InputScript script(const std::string& json) {
    std::string error;
    auto parsed = engine::InputScript::parse(nlohmann::json::parse(json), "test.json", error);
    EXPECT_TRUE(parsed) << error;
    return parsed ? *parsed : engine::InputScript{};
}

TEST_F(InputTest, AScriptPlaysOnGameTimeAndPlacesWorldPointsThroughTheMainCamera) {
    // 1280x720, six units up from the centre: 60 pixels a unit, world (2, 1) at pixel (640, 360).
    render_test::addCamera(tw.world(), {2, 1, -10}, 6.0f);
    // World (3, 2) is one unit right of and one above the camera: x = 640 + 60 = 700 and y = 360 -
    // 60 = 300, as pixels count downwards. Two entries may share a time; they play in the order
    // listed.
    input().play(script(R"({"events": [
        {"t": 0.5, "pointer": "down", "world": [3, 2]},
        {"t": 0.5, "pointer": "move", "screen": [10, 20]},
        {"t": 1.0, "pointer": "up"}]})"));
    const std::vector<PointerFrame> frames = run(30);
    EXPECT_EQ(frames.back(), kIdle) << "frame 30 is 29/60 s into the script";
    EXPECT_EQ(run(1), std::vector<PointerFrame>{kPressed}) << "frame 31 is 0.5 s in";
    EXPECT_NEAR(Input::pointerPosition().x, 700.0f, 1e-3f);
    EXPECT_NEAR(Input::pointerPosition().y, 300.0f, 1e-3f);
    EXPECT_EQ(run(1), std::vector<PointerFrame>{kHeld});
    EXPECT_EQ(Input::pointerPosition(), (Vec2{10, 20})) << "the move waits for the frame after the press";
    // 32 frames have run, so index 28 is frame 32 + 29 = 61, and 60 frames of 1/60 s have passed
    // since the script's first.
    const std::vector<PointerFrame> rest = run(30);
    EXPECT_EQ(rest[28], kReleased) << "frame 61 is 1 s in";
    EXPECT_TRUE(input().scriptFinished());
}

// The script's clock must count unscaled frame time; at a time scale of 0 it would otherwise stand
// still and could never press a button in a pause menu. 0.1 s is six frames of 1/60 s, so the
// press falls on the seventh, index 6.
TEST_F(InputTest, AScriptRunsOnThroughAPausedGame) {
    engine::Time::setTimeScale(0.0f);  // a pause menu
    input().play(script(R"({"events": [{"t": 0.1, "pointer": "down", "screen": [1, 1]}]})"));
    const std::vector<PointerFrame> frames = run(7);
    EXPECT_EQ(frames[6], kPressed);
}

// The press is dropped, not played at some default place: both frames stay idle and the log names
// the point.
TEST_F(InputTest, AWorldPointWithoutACameraIsAnError) {
    engine::LogCapture log;
    input().play(script(R"({"events": [{"t": 0, "pointer": "down", "world": [1, 2]}]})"));
    EXPECT_EQ(run(2), (std::vector<PointerFrame>{kIdle, kIdle}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Input: no main camera to place the world point (1, 2)"));
}

TEST_F(InputTest, ClicksGoThroughTheUisResolver) {
    engine::LogCapture log;
    // Starts from no resolver, whatever was set before, so the click has nobody to turn its path
    // into a position.
    Input::setClickResolver({});
    Input::injectClick("UI/Canvas/PlayButton");
    EXPECT_EQ(run(1), std::vector<PointerFrame>{kIdle});
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no UI to click UI/Canvas/PlayButton"));

    Input::setClickResolver([](const std::string& path) -> std::optional<Vec2> {
        if (path == "UI/Canvas/PlayButton") return Vec2{640, 500};
        return std::nullopt;
    });
    // The resolved click takes two frames, press then release, at the point the resolver gave. The
    // unknown path logs an error and adds no press, hence the idle third frame.
    input().play(script(R"({"events": [{"t": 0, "click": "UI/Canvas/PlayButton"}, {"t": 0, "click": "UI/Nope"}]})"));
    EXPECT_EQ(run(3), (std::vector<PointerFrame>{kPressed, kReleased, kIdle}));
    EXPECT_EQ(Input::pointerPosition(), (Vec2{640, 500}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "nothing to click at UI/Nope"));
    Input::setClickResolver({});
}

// One "key" entry stands for a whole tap: down on the first frame, up on the next.
TEST_F(InputTest, AScriptKeyIsPressedAndReleased) {
    input().play(script(R"({"events": [{"t": 0, "key": "Escape"}]})"));
    tw.frame();
    EXPECT_TRUE(Input::backPressed());
    tw.frame();
    EXPECT_TRUE(Input::getKeyUp(SDLK_ESCAPE));
}

// The json must be well-formed, as the fault lies in its content; message is a piece of the error
// to look for, not all of it.
struct BadScript {
    const char* json;
    const char* message;
};

// Entries are counted from 1 in the messages. A later time may equal the one before it, as in the
// playing test above, but may not be smaller.
TEST(InputScriptTest, BrokenScriptsAreRejectedNamingTheEntryAndTheFault) {
    const BadScript cases[] = {
        {R"([])", "Input script bad.json: expected {\"events\": [...]}"},
        {R"({"events": {}})", "Input script bad.json: expected {\"events\": [...]}"},
        {R"({"events": [3]})", "Input script bad.json: event 1: expected an object"},
        {R"({"events": [{"pointer": "down"}]})", "event 1: \"t\" is the time in seconds, 0 or more"},
        {R"({"events": [{"t": -1, "pointer": "down"}]})", "event 1: \"t\" is the time in seconds, 0 or more"},
        {R"({"events": [{"t": "soon", "pointer": "down"}]})", "event 1: \"t\" is the time in seconds"},
        {R"({"events": [{"t": 0}]})", "event 1: give exactly one of \"pointer\", \"click\", \"key\" or \"quit\""},
        {R"({"events": [{"t": 0, "pointer": "down", "click": "A"}]})", "event 1: give exactly one of"},
        {R"({"events": [{"t": 0, "pointer": "press"}]})", "event 1: \"pointer\" is \"down\", \"move\" or \"up\""},
        {R"({"events": [{"t": 0, "pointer": "move"}]})", "event 1: a \"move\" needs \"world\" or \"screen\""},
        {R"({"events": [{"t": 0, "pointer": "down", "world": [1, 2], "screen": [1, 2]}]})",
         "event 1: give \"world\" or \"screen\", not both"},
        {R"({"events": [{"t": 0, "pointer": "up"}, {"t": 1, "pointer": "down", "world": [1]}]})",
         "event 2: \"world\" is [x, y]"},
        {R"({"events": [{"t": 0, "pointer": "down", "screen": ["a", 2]}]})", "event 1: \"screen\" is [x, y]"},
        {R"({"events": [{"t": 2, "pointer": "down"}, {"t": 1, "pointer": "up"}]})",
         "event 2: t 1 comes before the entry above it; list the events in time order"},
        {R"({"events": [{"t": 0, "pointer": "down", "wrold": [1, 2]}]})", "event 1: unknown field \"wrold\""},
        {R"({"events": [{"t": 0, "click": 4}]})", "event 1: \"click\" is the scene path of a UI entity"},
        {R"({"events": [{"t": 0, "key": "NoSuchKey"}]})", "event 1: \"NoSuchKey\" is no key name"},
        {R"({"events": [{"t": 0, "click": "A", "world": [1, 1]}]})", "event 1: \"world\" and \"screen\" go with"},
        {R"({"events": [{"t": 0, "quit": false}]})", "event 1: \"quit\" is true"},
        {R"({"events": [{"t": 0, "quit": true, "key": "Escape"}]})", "event 1: give exactly one of"},
    };
    for (const BadScript& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(engine::InputScript::parse(nlohmann::json::parse(c.json), "bad.json", error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // rfind with position 0 can match only at the start, so this checks that the error opens
        // with the file's name.
        EXPECT_EQ(error.rfind("Input script bad.json: ", 0), 0u) << error;
    }
}

TEST(InputScriptTest, FilesThatCannotBeReadOrParsedSaySo) {
    testing_support::TempDir dir;
    std::string error;
    EXPECT_FALSE(engine::InputScript::loadFile(dir.file("missing.json"), error));
    EXPECT_EQ(error, "Input script " + dir.file("missing.json") + ": cannot be read");
    // The trailing comma is on the second line of the text, which is the line the error must give.
    dir.write("broken.json", "{\"events\": [\n  {\"t\": 0,}\n]}");
    EXPECT_FALSE(engine::InputScript::loadFile(dir.file("broken.json"), error));
    EXPECT_NE(error.find(dir.file("broken.json") + ": not valid JSON at line 2"), std::string::npos) << error;
    dir.write("good.json", R"({"events": [{"t": 0.25, "pointer": "down", "screen": [3, 4]}]})");
    const auto good = engine::InputScript::loadFile(dir.file("good.json"), error);
    // Both ASSERTs stop the test before an empty result is dereferenced or a missing entry is
    // indexed.
    ASSERT_TRUE(good);
    ASSERT_EQ(good->entries().size(), 1u);
    EXPECT_DOUBLE_EQ(good->entries()[0].time, 0.25);
}

}  // namespace
