#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/EngineModules.h"
#include "platform/render/RenderTestSupport.h"
#include "render/RenderSystem.h"
#include "render/SpriteRenderer.h"
#include "render/Window.h"
#include "support/TestWorld.h"

namespace {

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
        engine::Window window;
        for (const SDL_Event& e : c.events) window.handleEvent(e);
        EXPECT_EQ(window.paused(), c.paused);
        window.setPauseWhenInactive(false);
        EXPECT_FALSE(window.paused()) << "automated runs never pause";
    }
}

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

// Under SDL's dummy video driver (set by the test main) with its software renderer.
TEST(WindowTest, AWindowDrawsTheFrameAtItsOutputSizeAndReadsItBack) {
    engine::Window window;  // outlives the world below, whose renderers draw through it
    ASSERT_TRUE(window.open({"test", 640, 360, false}));
    ASSERT_NE(window.sdlRenderer(), nullptr);

    testing_support::TestWorld tw;
    engine::SystemOptions options;
    options.headless = false;
    options.window = window.sdlWindow();
    options.renderer = window.sdlRenderer();
    auto& render = tw.world().addSystem(std::make_unique<engine::RenderSystem>(tw.world(), options));
    EXPECT_FALSE(render.headless());
    EXPECT_EQ(render.outputSize(), (engine::Vec2{640, 360}));

    const engine::Color background = engine::Color::hex(0x334455);
    render_test::addCamera(tw.world(), {0, 0, -10}, 6.0f, background);
    auto& square = tw.world().createEntity("Square").addComponent<engine::SpriteRenderer>();
    square.color = engine::Color::hex(0xff0000);
    tw.frame();
    const engine::SurfacePtr picture = render.captureFrame();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, 640);
    EXPECT_EQ(picture->h, 360);
    EXPECT_TRUE(render_test::looksLike(render_test::pixelAt(picture.get(), 320, 180), square.color));
    EXPECT_TRUE(render_test::looksLike(render_test::pixelAt(picture.get(), 10, 10), background));
}

}  // namespace
