#include "platform/engine/App.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <future>
#include <system_error>
#include <vector>

#include "platform/engine/DataFolder.h"
#include "platform/engine/EngineModules.h"
#include "platform/engine/Log.h"
#include "platform/engine/ProcessClock.h"
#include "platform/engine/Resources.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/render/LateLibraries.h"
#include "platform/render/PausedNotice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebMainLoop.h"
#endif

namespace engine {

namespace {
std::atomic<bool> g_interrupted{false};
void onSignal(int) { g_interrupted = true; }
constexpr double kDefaultFixedDt = 1.0 / 60.0;
constexpr float kLongestFrame = 0.1f;  // a stall (debugger, dragged window) is not simulated whole
constexpr double kScreenshotSeconds = 3.0;
constexpr int kPausedWaitMs = 1000;    // a paused game sleeps until an event, at most this long

#ifdef __EMSCRIPTEN__
// In the browser the page calls the frames, one per animation frame (platform/web/WebMainLoop.h).
[[noreturn]] void runInBrowser(std::function<bool()> frame, std::function<void()> finished) {
    web::runMainLoop(std::move(frame), std::move(finished));
}
#endif
}  // namespace

App::App(AppOptions options) : options_(std::move(options)) {}

App::~App() = default;

std::string App::defaultAssetsDir() {
    // An installed game keeps its assets under <prefix>/share/hookbridge/assets, reached from the
    // program's own folder whatever the prefix; an "assets" folder beside the program (an
    // unpacked archive) serves too. A program of the build tree runs on the source tree's assets.
    std::vector<std::filesystem::path> candidates;
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path programDir(base);
        SDL_free(base);
        candidates.push_back((programDir / HOOKBRIDGE_INSTALLED_ASSETS_FROM_PROGRAM).lexically_normal());
        candidates.push_back(programDir / "assets");
    }
    for (const std::filesystem::path& dir : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(dir / "scenes" / "build.json", error)) return dir.string();
    }
    return HOOKBRIDGE_ASSETS_DIR;
}

int App::run(const std::function<void(World&)>& afterFirstFrame, const std::function<bool(World&)>& beforeStart) {
    prepareProcess();
    // A broken script is a bad command line: found before anything starts.
    std::optional<InputScript> script;
    if (!loadInputScript(script)) return 2;
    World world;
    if (const int failed = loadBuild(world, beforeStart)) return failed;
    {
        // The first scene's templates are read and parsed, SDL_ttf and SDL_image opened and the
        // fonts read while the window's renderer is made (SDL making the GL context), instead of
        // after it. Begun once the window is made, not before: while a second thread ran, SDL's
        // video start and its loading of the GL driver took 4 and 2 ms longer (every mapping of
        // a library then costs the other cores too). A run without a window reads and opens
        // them when first asked.
        std::optional<TemplatePrefetch> readAhead;
        std::future<void> libraries;
        const std::string firstScene = assetsDir_ + "/" + world.scenes().scenePathByBuildIndex(0);
        const auto besideTheRenderer = [&] {
            readAhead.emplace(firstScene);
#ifndef __EMSCRIPTEN__
            try {
                // The data folder's write test too (a file made and deleted), for the game's
                // first question about it in the first frame.
                libraries = std::async(std::launch::async, [folder = dataFolder()] {
                    preloadLateLibraries();
                    checkDataFolderAhead(folder);
                });
            } catch (const std::system_error&) {
                // No thread to be had: they are opened when first needed.
            }
#endif
        };
        if (!openWindowOrDrawWithout(besideTheRenderer)) return 1;
        if (readAhead) readAhead->adopt();
        if (libraries.valid()) libraries.wait();
    }
    installSystems(world, std::move(script));
    if (!loadFirstScene(world)) return 1;
    startClock();
#ifdef __EMSCRIPTEN__
    // The browser keeps this stack (runInBrowser never returns), so the frame may refer to it.
    runInBrowser([&] { return runFrame(world, afterFirstFrame); },
                 [&] { Log::info("Stopped after " + std::to_string(clock_.frames) + " frames"); });
#endif
    while (runFrame(world, afterFirstFrame)) {
    }
    Log::info("Stopped after " + std::to_string(clock_.frames) + " frames in scene \"" + world.activeScene().name() +
              "\"");
    return finish(world);
}

void App::prepareProcess() {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    assetsDir_ = options_.assetsDir.empty() ? defaultAssetsDir() : options_.assetsDir;
    Resources::setRoot(assetsDir_);
    if (!options_.dataDir.empty()) setDataFolder(options_.dataDir);
}

bool App::loadInputScript(std::optional<InputScript>& script) const {
    if (options_.input.empty()) return true;
    std::string problem;
    script = InputScript::loadFile(options_.input, problem);
    if (!script) Log::error(problem);
    return script.has_value();
}

// The world, its layers and the build's scene list come before any window, so that a request
// that cannot be met is a bad command line, told before anything shows.
int App::loadBuild(World& world, const std::function<bool(World&)>& beforeStart) const {
    const std::string layerFile = assetsDir_ + "/layers.json";
    if (fileExists(layerFile)) world.layers().loadFile(layerFile);
    if (!world.scenes().loadBuildList(assetsDir_)) return 1;
    if (world.scenes().sceneCountInBuildSettings() == 0) {
        Log::error("The build's scene list is empty");
        return 1;
    }
    if (beforeStart && !beforeStart(world)) return 2;
    return 0;
}

bool App::openWindowOrDrawWithout(const std::function<void()>& windowMade) {
    // A screenshot run is a bounded run: without a limit it shows a few seconds, then takes the picture.
    if (!options_.screenshot.empty() && !options_.frames && !options_.seconds) options_.seconds = kScreenshotSeconds;
    if (options_.headless || openWindow(windowMade)) return true;
    // A machine without a display (a server, CI) still gets its picture: the frame is drawn
    // without a window, as headless runs do.
    const bool bounded = options_.frames || options_.seconds;
    if (!bounded) return false;
    Log::warning("No window could be opened: running without one");
    options_.headless = true;
    return true;
}

void App::installSystems(World& world, std::optional<InputScript> script) const {
    SystemOptions systems;
    systems.headless = options_.headless;
    systems.window = window_.get();
    systems.width = options_.width;
    systems.height = options_.height;
    systems.adsMode = options_.adsMode;
    installEngineSystems(world, systems);
    if (script) {
        if (InputSystem* input = world.system<InputSystem>()) input->play(std::move(*script));
    }
}

bool App::loadFirstScene(World& world) const {
    const std::string first = SceneManager::nameFromPath(world.scenes().scenePathByBuildIndex(0));
    return world.scenes().loadScene(first) && world.scenes().applyPendingLoad(world);
}

void App::startClock() {
    clock_ = {};
    clock_.fixed = options_.headless || options_.fixedDt.has_value();
    clock_.fixedDt = options_.fixedDt.value_or(kDefaultFixedDt);
    clock_.last = std::chrono::steady_clock::now();
}

bool App::runFrame(World& world, const std::function<void(World&)>& afterFirstFrame) {
    if (g_interrupted || world.quitRequested() || limitReached()) return false;
    if (window_) {
        if (!pollEvents(world)) return false;
        if (pausedInBackground(world)) return true;
    }
    const float dt = nextFrameTime(world);
    world.frame(dt);
    ++clock_.frames;
    clock_.elapsed += dt;
    // The frame ends with its present: the picture is on its way to the screen now.
    if (clock_.frames == 1 && options_.reportFirstFrame) reportFirstFrame();
    // The desktop's icon for the window is no part of its first frame: it is set once that frame
    // is on screen (reading the picture and handing it to the X server took 0.7 ms before it).
    if (clock_.frames == 1 && window_) window_->showIcon(Resources::root() + "/icon.png");
    if (clock_.frames == 1 && afterFirstFrame) afterFirstFrame(world);
    return !stopAsked(world);
}

bool App::limitReached() const {
    if (options_.frames && clock_.frames >= *options_.frames) return true;
    return options_.seconds && clock_.elapsed + 1e-9 >= *options_.seconds;
}

bool App::pausedInBackground(World& world) {
    window_->fitFrameOnceKnown();
    showPausedNotice(world, window_->paused());
    if (!window_->paused()) {
        pausedFrameDrawn_ = false;
        return false;
    }
    waitWhilePaused(world);
    clock_.last = std::chrono::steady_clock::now();  // the pause is not a long frame
    return true;
}

float App::nextFrameTime(const World& world) {
    const std::optional<double> fixedFrameTime = world.fixedFrameTime();
    float dt = static_cast<float>(clock_.fixed ? clock_.fixedDt : fixedFrameTime.value_or(clock_.fixedDt));
    if (clock_.fixed) return dt;
    if (!fixedFrameTime) {
        const auto now = std::chrono::steady_clock::now();
        dt = std::min(kLongestFrame, std::chrono::duration<float>(now - clock_.last).count());
        clock_.last = now;
        return dt;
    }
    // A fixed frame time in a window is still paced by the clock, so a person plays it at its real
    // speed (a frame that took longer only slows the game down).
    const auto due = clock_.last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(dt));
    std::this_thread::sleep_until(due);
    clock_.last = std::max(due, std::chrono::steady_clock::now() - std::chrono::milliseconds(100));
    return dt;
}

bool App::stopAsked(World& world) const {
    if (world.quitRequested()) {
        // A start request the run could not meet has said why already.
        if (world.quitExitCode() == 0) Log::info("Quit requested");
        return true;
    }
    if (Input::backPressed()) {
        Log::info("Back pressed with nothing to go back to: quitting");
        return true;
    }
    return false;
}

int App::finish(World& world) {
    if (world.quitExitCode() != 0) return world.quitExitCode();
    if (!options_.screenshot.empty() && !writeScreenshot(world)) return 1;
    return 0;
}

void App::reportFirstFrame() const {
    // On stdout, apart from the log: a launcher timing the start reads this one line. The
    // monotonic time is exact; the time since the start is to the kernel's clock tick.
    const double at = ProcessClock::monotonicSeconds();
    const std::optional<double> since = ProcessClock::millisSinceStart();
    const char* what = window_ ? "presented" : "drawn without a window";
    if (since)
        std::printf("First frame %s at %.6f s on the monotonic clock, %.0f ms after the process started\n", what, at,
                    std::round(*since));
    else
        std::printf("First frame %s at %.6f s on the monotonic clock\n", what, at);
    std::fflush(stdout);
}

void App::requestQuit(int exitCode) {
    if (World::exists()) World::current().requestQuit(exitCode);
}

bool App::quitRequested() { return World::exists() && World::current().quitRequested(); }

void App::setFixedFrameTime(std::optional<double> dt) {
    if (World::exists()) World::current().setFixedFrameTime(dt);
}

bool App::openWindow(const std::function<void()>& windowMade) {
    window_ = std::make_unique<Window>();
    Window::Options window;
    window.windowMade = windowMade;
    window.width = options_.width;
    window.height = options_.height;
    window.fullscreen = options_.fullscreen;
    window.fitToDisplay = !options_.windowSizeGiven;
    if (!window_->open(window)) {
        window_.reset();
        return false;
    }
    const bool automated = options_.frames || options_.seconds || !options_.input.empty();
    window_->setPauseWhenInactive(!automated);
#ifdef __EMSCRIPTEN__
    // The browser itself stops the frames of a hidden tab; a page beside another window plays on.
    window_->setPauseWhenInactive(false);
#endif
    return true;
}

bool App::pollEvents(World& world) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        window_->handleEvent(e);
        world.handleEvent(e);
        if (e.type == SDL_QUIT) return false;
    }
    return true;
}

void App::showPausedNotice(World& world, bool show) {
    auto* render = world.system<RenderSystem>();
    if (!render || show == (pausedNotice_ != 0)) return;
    if (show) {
        pausedNotice_ = render->addOverlay(PausedNotice::draw, PausedNotice::kOverlayOrder);
    } else {
        render->removeOverlay(pausedNotice_);
        pausedNotice_ = 0;
    }
}

// A paused game has nothing new to show: it sleeps until the system has something to say (focus
// back, the window shown or uncovered, quit) and draws its picture again only then, and never
// while minimised. Redrawing on a timer kept a minimised game at a quarter of a core.
void App::waitWhilePaused(World& world) {
    const bool woken = SDL_WaitEventTimeout(nullptr, kPausedWaitMs) == 1;
    if (!redrawWhilePaused(woken, window_->minimised(), pausedFrameDrawn_)) return;
    pausedFrameDrawn_ = true;
    if (auto* render = world.system<RenderSystem>()) render->redraw();
}

bool App::redrawWhilePaused(bool woken, bool minimised, bool drawnSincePause) {
    if (minimised) return false;
    // The first paused frame shows the "Paused" notice; later ones only what an event changed.
    return woken || !drawnSincePause;
}

bool App::writeScreenshot(World& world) {
    auto* render = world.system<RenderSystem>();
    if (!render) {
        Log::error("Cannot write " + options_.screenshot + ": nothing draws the frame");
        return false;
    }
    return render->saveScreenshot(options_.screenshot);
}

}  // namespace engine
