/*
 * Checks how a window pauses, switches fullscreen, chooses its size and place, opens through SDL
 * and hands back a drawn frame. The pause and fullscreen tests feed hand-made SDL events to
 * windows that are not opened, and the first placement tests call static functions with plain
 * numbers, so these need no display. The later tests call open() and mostly compare the outcome
 * with what SDL itself reports. The last one puts a render system on an open window, runs one
 * frame and reads pixels from the captured picture.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/engine/EngineModules.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Window.h"
#include "support/TestWorld.h"

namespace {

// Sets no window ID: the windows fed with these events are not opened, so they have no SDL window
// to match.
SDL_Event windowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

SDL_Event appEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// The defaults describe a fresh press without modifiers. SDL sets repeat to a nonzero value on the
// presses it generates while a key is held down.
SDL_Event keyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

struct PauseCase {
    const char* name;
    std::vector<SDL_Event> events;
    bool paused;
};

// Focus, minimising and the background are separate reasons to pause, and one ending must not
// cancel another. In the "restored but still without focus" case a single paused flag would be
// cleared by RESTORED, although the focus lost earlier never came back.
TEST(WindowTest, ThePausesFollowFocusMinimisingAndTheBackground) {
    const PauseCase cases[] = {
        {"nothing happened", {}, false},
        {"focus lost", {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, true},
        {"focus back", {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}, false},
        {"minimised", {windowEvent(SDL_WINDOWEVENT_MINIMIZED)}, true},
        {"restored", {windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED)}, false},
        {"restored but still without focus",
         {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
          windowEvent(SDL_WINDOWEVENT_RESTORED)},
         true},
        {"app in the background", {appEvent(SDL_APP_WILLENTERBACKGROUND)}, true},
        {"app in front again", {appEvent(SDL_APP_WILLENTERBACKGROUND), appEvent(SDL_APP_DIDENTERFOREGROUND)}, false},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so no focus or minimised state carries over from the case
        // before.
        engine::Window window;
        for (const SDL_Event& e : c.events) window.handleEvent(e);
        EXPECT_EQ(window.paused(), c.paused);
        // Turned off after the events were handled: the setting must override a pause that is
        // already in force, not just later events.
        window.setPauseWhenInactive(false);
        EXPECT_FALSE(window.paused()) << "automated runs never pause";
    }
}

// Both shortcuts flip the same state: F11 turns it on, its repeat leaves it on, Alt+Enter turns it
// off and plain Enter leaves it off.
TEST(WindowTest, F11AndAltEnterSwitchFullscreen) {
    engine::Window window;  // not open: the switch is only remembered
    window.handleEvent(keyDown(SDLK_F11));
    EXPECT_TRUE(window.fullscreen());
    window.handleEvent(keyDown(SDLK_F11, KMOD_NONE, true));
    EXPECT_TRUE(window.fullscreen()) << "a held key switches once";
    window.handleEvent(keyDown(SDLK_RETURN, KMOD_LALT));
    EXPECT_FALSE(window.fullscreen());
    window.handleEvent(keyDown(SDLK_RETURN));
    EXPECT_FALSE(window.fullscreen()) << "Enter alone is no switch";
}

struct FitCase {
    const char* name;
    int width, height;
    SDL_Rect usable;
    engine::Window::Placement placed;
};

TEST(WindowTest, TheDefaultSizeFitsTheUsableAreaWithItsTitleBar) {
    using W = engine::Window;
    // The expected places follow from centring the window in what is left under the title bar. On
    // the large screen y = 184 agrees with an allowance of 48: 48 + (1040 - 48 - 720) / 2. On the
    // 1280x720 screen x is (1280 - 1180) / 2 = 50, and 1180x664 keeps 16:9 to within rounding.
    const FitCase cases[] = {
        // Fits with room for the title bar: the size is kept, the window centred below the bar.
        {"large screen", 1280, 720, {0, 0, 1920, 1040}, {320, 184, 1280, 720}},
        // The whole height would hide the bottom under the title bar: same shape, smaller.
        {"screen of the window's size", 1280, 720, {0, 0, 1280, 720}, {50, 52, 1180, 664}},
        // A panel on the left and one on top: the area starts past them.
        {"panels", 1280, 720, {64, 32, 1216, 736}, {72, 86, 1200, 675}},
        // Never below the minimum, even on a screen smaller than that.
        {"tiny screen", 1280, 720, {0, 0, 400, 300}, {-40, 14, W::kMinWidth, W::kMinHeight}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const W::Placement got = W::fitInto(c.width, c.height, c.usable);
        EXPECT_EQ(got.width, c.placed.width);
        EXPECT_EQ(got.height, c.placed.height);
        EXPECT_EQ(got.x, c.placed.x);
        EXPECT_EQ(got.y, c.placed.y);
        // The tiny screen is left out: there the minimum size wins, so the window may stick out of
        // the area and need not keep the 16:9 shape.
        if (c.usable.w >= W::kMinWidth) {
            EXPECT_GE(got.y - W::kTitleBarAllowance, c.usable.y) << "the title bar stays inside the area";
            EXPECT_LE(got.y + got.height, c.usable.y + c.usable.h) << "the bottom stays inside the area";
            EXPECT_NEAR(static_cast<double>(got.width) / got.height, 16.0 / 9.0, 0.01) << "same shape";
        }
    }
}

// Once the window manager's frame is known, the frame fits: a 1280x720 screen under openbox
// (title bar 20, borders 1 and 5) took the window 16 px past its bottom with the first guess.
TEST(WindowTest, OnceItsFrameIsKnownTheFramedWindowFitsTheUsableArea) {
    using W = engine::Window;
    struct Case {
        const char* name;
        // The frame's thickness in the order top, left, bottom, right. For openbox the height left
        // is 720 - 20 - 5 = 695, which at 16:9 gives a width of 1235. The x is the left border
        // plus half the spare width, 1 + (1278 - 1235) / 2 = 22, and y is the top border, 20.
        W::Borders frame;
        SDL_Rect usable;
        W::Placement placed;
    } const cases[] = {
        {"openbox on a 1280x720 screen", {20, 1, 5, 1}, {0, 0, 1280, 720}, {22, 20, 1235, 695}},
        {"a large screen keeps the asked size", {30, 2, 2, 2}, {0, 0, 1920, 1080}, {320, 194, 1280, 720}},
        {"a panel at the top", {24, 0, 0, 0}, {0, 40, 1280, 680}, {57, 64, 1166, 656}},
        {"never below the minimum", {20, 1, 5, 1}, {0, 0, 400, 300}, {-40, 20, W::kMinWidth, W::kMinHeight}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const W::Placement got = W::fitFrameInto(1280, 720, c.frame, c.usable);
        EXPECT_EQ(got.x, c.placed.x);
        EXPECT_EQ(got.y, c.placed.y);
        EXPECT_EQ(got.width, c.placed.width);
        EXPECT_EQ(got.height, c.placed.height);
        // Below the minimum width the window cannot fit, so only the exact numbers above are
        // checked. In that case y stays at 20, the top border, which keeps the title bar visible
        // while the bottom runs off the screen.
        if (c.usable.w >= W::kMinWidth) {
            EXPECT_GE(got.y - c.frame.top, c.usable.y) << "the title bar is on the screen";
            EXPECT_LE(got.y + got.height + c.frame.bottom, c.usable.y + c.usable.h) << "and so is the bottom";
            EXPECT_LE(got.x + got.width + c.frame.right, c.usable.x + c.usable.w);
        }
    }
}

// SDL's dummy video driver has one 1024x768 display.
TEST(WindowTest, AnOpenWindowFitsTheDisplayUnlessItsSizeWasGivenAndHasAMinimum) {
    SDL_Rect usable{};
    {
        // SDL reports display bounds only while its video subsystem runs, so they are asked for
        // with a window open. The block closes the probe before the windows under test are made.
        engine::Window probe;
        ASSERT_TRUE(probe.open({"probe", 640, 360, false, false, "", {}}));
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    }
    // A 1280 pixel wide window cannot fit a 1024 pixel wide display, so the fitted size differs
    // from the given one and the two cases below can tell the fit option on from off.
    const engine::Window::Placement fitted = engine::Window::fitInto(1280, 720, usable);
    struct Case {
        bool fit;
        int width, height;
    } const cases[] = {{true, fitted.width, fitted.height}, {false, 1280, 720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fit ? "fitted" : "given");
        engine::Window window;
        ASSERT_TRUE(window.open({"test", 1280, 720, false, c.fit, "", {}}));
        int w = 0, h = 0;
        // Asked of SDL rather than of the Window, so this is the size the window really got. The
        // same two variables are then reused for the minimum size.
        SDL_GetWindowSize(window.sdlWindow(), &w, &h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        SDL_GetWindowMinimumSize(window.sdlWindow(), &w, &h);
        EXPECT_EQ(w, engine::Window::kMinWidth);
        EXPECT_EQ(h, engine::Window::kMinHeight);
    }
    EXPECT_LE(fitted.height + engine::Window::kTitleBarAllowance, usable.h);
}

// The icon file exists but does not decode. That must cost no more than a warning naming the path;
// open() still returns true.
TEST(WindowTest, AnUnreadableIconIsAWarningAndTheWindowStillOpens) {
    testing_support::TempDir dir;
    dir.write("icon.png", "not a picture");
    engine::LogCapture log;
    engine::Window window;
    ASSERT_TRUE(window.open({"test", 640, 360, false, false, dir.file("icon.png"), {}}));
    EXPECT_TRUE(log.containsPart(engine::LogLevel::Warning, "Cannot read the window's icon " + dir.file("icon.png")));
    // Drops the first window's warning, so the count of zero below speaks for the second window
    // alone.
    log.clear();
    engine::Window withIcon;
    // The macro must expand to a string literal, since the compiler joins it to the file name.
    ASSERT_TRUE(withIcon.open({"test", 640, 360, false, false, HOOKBRIDGE_ASSETS_DIR "/icon.png", {}}));
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0) << "the game's own icon reads";
}

// The caller's work to run beside the renderer's making is started once the window is made,
// before the renderer, and once only.
TEST(WindowTest, TheWindowIsToldMadeOnceBeforeItsRendererIs) {
    engine::Window window;
    int told = 0;
    // Each flag starts at the opposite of its expected value, so a callback that never ran fails
    // both checks.
    bool hadWindow = false, hadRenderer = true;
    engine::Window::Options options{"test", 640, 360, false, false, "", {}};
    // Runs from inside open(), so it sees the window half made: the SDL window is there and the
    // renderer is not. It captures locals by reference, which is fine because open() is called in
    // their scope.
    options.windowMade = [&] {
        ++told;
        hadWindow = window.sdlWindow() != nullptr;
        hadRenderer = window.sdlRenderer() != nullptr;
    };
    ASSERT_TRUE(window.open(options));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(hadWindow);
    EXPECT_FALSE(hadRenderer);
    EXPECT_NE(window.sdlRenderer(), nullptr);
}

// Under SDL's dummy video driver (set by the test main) with its software renderer.
TEST(WindowTest, AWindowDrawsTheFrameAtItsOutputSizeAndReadsItBack) {
    engine::Window window;  // outlives the world below, whose renderers draw through it
    ASSERT_TRUE(window.open({"test", 640, 360, false, false, "", {}}));
    ASSERT_NE(window.sdlRenderer(), nullptr);

    testing_support::TestWorld tw;
    engine::SystemOptions options;
    options.headless = false;
    // A plain pointer: the system uses the window without owning it.
    options.window = &window;
    auto& render = tw.world().addSystem(std::make_unique<engine::RenderSystem>(tw.world(), options));
    EXPECT_FALSE(render.headless());
    EXPECT_EQ(render.outputSize(), (engine::Vec2{640, 360}));

    const engine::Color background = engine::Color::hex(0x334455);
    render_test::addCamera(tw.world(), {0, 0, -10}, 6.0f, background);
    auto& square = tw.world().createEntity("Square").addComponent<engine::SpriteRenderer>();
    square.color = engine::Color::hex(0xff0000);
    tw.frame();
    // Taken after tw.frame(), since the picture shows what that frame drew. The pointer is
    // asserted before its size and pixels are read.
    const engine::SurfacePtr picture = render.captureFrame();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, 640);
    EXPECT_EQ(picture->h, 360);
    // (320, 180) is the middle of the 640x360 picture, where the camera at x = 0, y = 0 shows the
    // square at the origin. (10, 10) is near a corner, well outside the square, so it shows the
    // camera's background.
    EXPECT_TRUE(render_test::looksLike(render_test::pixelAt(picture.get(), 320, 180), square.color));
    EXPECT_TRUE(render_test::looksLike(render_test::pixelAt(picture.get(), 10, 10), background));
}

}  // namespace
