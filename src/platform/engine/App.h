#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/World.h"

namespace engine {

class InputScript;
class Window;

struct AppOptions {
    bool headless = false;
    std::optional<std::uint64_t> frames;  // stop after this many frames
    std::optional<double> seconds;        // stop after this much game time
    std::optional<double> fixedDt;        // fixed frame time (headless default: 1/60 s)
    std::string screenshot;               // PNG of the last frame
    std::string input;                    // input script played from the first frame (tests, replays)
    int width = 1280;
    int height = 720;
    bool windowSizeGiven = false;         // --window: kept as it is; otherwise fitted to the display
    bool fullscreen = false;
    std::string assetsDir;                // default: the assets beside the program or in the source tree
    std::string dataDir;                  // default: the platform's per-user folder
    std::string adsMode = "ready";        // desktop rewarded videos: ready, none or fail
    bool reportFirstFrame = false;        // print when the first frame is on screen (start-up timing)
};

// The main loop: builds the world, loads scene 0 of the build, runs frames until the window closes
// or a frame or time limit is reached, and writes the screenshot. Without --headless it opens a
// resizable window; with it, it needs neither display nor sound card.
//
// While the window has lost focus or is minimised the app is paused: it stops advancing the
// world (no frames, no game time) and only redraws the last picture, veiled, with "Paused" over
// it. This is the app's own state, apart from the game's pause through Time::setTimeScale, which
// it never touches. Runs with a frame or time limit or an input script never pause. Escape (or the
// Android back key) quits when no component handled it that frame (Input::consumeBack); closing
// the window always quits, and so does the world's quit request (World::requestQuit: a "Quit?"
// answered yes, a script's "quit", a start request that cannot be met), the one flag that ends a
// run before its limits.
class App final {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // afterFirstFrame runs once after frame 1 (the command line's scene requests go there).
    // beforeStart runs once the world holds the layers and the build's scene list, before any
    // window opens or scene is built; false ends the run with exit code 2 (a request of the
    // command line that cannot be met). Returns the process exit code.
    int run(const std::function<void(World&)>& afterFirstFrame = {},
            const std::function<bool(World&)>& beforeStart = {});

    // Asks the running world to end the run after the current frame (World::requestQuit), as
    // closing the window does with exit code 0. Nothing happens without a world.
    static void requestQuit(int exitCode = 0);
    static bool quitRequested();

    static std::string defaultAssetsDir();

    // Whether a paused run draws its picture again after a wait: when an event woke it (or the
    // pause has not been drawn yet), never while minimised.
    static bool redrawWhilePaused(bool woken, bool minimised, bool drawnSincePause);

    // The running world's fixed frame time (World::setFixedFrameTime); nothing without a world.
    static void setFixedFrameTime(std::optional<double> dt);

private:
    // The steps of a run, in order.
    void prepareProcess();  // signals, assets, data folder
    bool loadInputScript(std::optional<InputScript>& script) const;  // false: the script is broken
    int loadBuild(World& world, const std::function<bool(World&)>& beforeStart) const;  // exit code, 0: go on
    // `windowMade`: see Window::Options (not called when no window is made).
    bool openWindowOrDrawWithout(const std::function<void()>& windowMade = {});
    void installSystems(World& world, std::optional<InputScript> script) const;
    bool loadFirstScene(World& world) const;
    void startClock();
    // One pass of the main loop; false when the run ends. The loop of run() calls it, or in the
    // browser the page does (see runInBrowser).
    bool runFrame(World& world, const std::function<void(World&)>& afterFirstFrame);
    int finish(World& world);  // the screenshot; the exit code

    // The parts of a frame.
    bool limitReached() const;
    bool pausedInBackground(World& world);  // true: this pass only kept the paused picture
    float nextFrameTime(const World& world);
    bool stopAsked(World& world) const;  // after the frame: a quit request, back with nowhere to go

    bool openWindow(const std::function<void()>& windowMade);
    bool pollEvents(World& world);  // false when the player closed the window
    void waitWhilePaused(World& world);
    bool writeScreenshot(World& world);
    void showPausedNotice(World& world, bool show);
    void reportFirstFrame() const;

    // The loop's clock: frames run and game time elapsed, for the limits.
    struct Clock {
        bool fixed = false;  // headless or --fixed-dt: every frame is fixedDt long
        double fixedDt = 0.0;
        std::chrono::steady_clock::time_point last;
        std::uint64_t frames = 0;
        double elapsed = 0.0;
    };

    AppOptions options_;
    std::string assetsDir_;
    std::unique_ptr<Window> window_;  // none when headless
    Clock clock_;
    int pausedNotice_ = 0;  // the overlay's id while it is shown
    bool pausedFrameDrawn_ = false;  // the current pause's picture is on the screen
};

}  // namespace engine
