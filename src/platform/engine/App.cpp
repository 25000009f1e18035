#include "App.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>

#include "DataFolder.h"
#include "EngineModules.h"
#include "Log.h"
#include "Resources.h"
#include "Time.h"

namespace engine {

namespace {
std::atomic<bool> g_interrupted{false};
void onSignal(int) { g_interrupted = true; }
constexpr double kDefaultFixedDt = 1.0 / 60.0;
constexpr float kLongestFrame = 0.1f;  // a stall (debugger, dragged window) is not simulated whole
}  // namespace

App::App(AppOptions options) : options_(std::move(options)) {}

App::~App() { closeWindow(); }

std::string App::defaultAssetsDir() {
    if (char* base = SDL_GetBasePath()) {
        std::string dir = std::string(base) + "assets";
        SDL_free(base);
        if (std::filesystem::exists(dir + "/scenes/build.json")) return dir;
    }
    return HOOKBRIDGE_ASSETS_DIR;
}

int App::run(const std::function<void(World&)>& afterFirstFrame) {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    const std::string assets = options_.assetsDir.empty() ? defaultAssetsDir() : options_.assetsDir;
    Resources::setRoot(assets);
    if (!options_.dataDir.empty()) setDataFolder(options_.dataDir);
    Time::reset();

    if (!options_.headless && !openWindow()) return 1;

    World world;
    SystemOptions systems;
    systems.headless = options_.headless;
    systems.window = window_;
    systems.renderer = renderer_;
    systems.width = options_.width;
    systems.height = options_.height;
    installEngineSystems(world, systems);
    const std::string layerFile = assets + "/layers.json";
    if (std::filesystem::exists(layerFile)) world.layers().loadFile(layerFile);
    if (!world.scenes().loadBuildList(assets)) return 1;
    if (world.scenes().sceneCountInBuildSettings() == 0) {
        Log::error("The build's scene list is empty");
        return 1;
    }
    const std::string first = SceneManager::nameFromPath(world.scenes().scenePathByBuildIndex(0));
    if (!world.scenes().loadScene(first) || !world.scenes().applyPendingLoad(world)) return 1;

    const bool fixed = options_.headless || options_.fixedDt.has_value();
    const double fixedDt = options_.fixedDt.value_or(kDefaultFixedDt);
    auto last = std::chrono::steady_clock::now();
    std::uint64_t frames = 0;
    double elapsed = 0.0;
    for (;;) {
        if (g_interrupted || quitRequested_) break;
        if (options_.frames && frames >= *options_.frames) break;
        if (options_.seconds && elapsed + 1e-9 >= *options_.seconds) break;
        if (!options_.headless && !pollEvents(world)) break;

        float dt = static_cast<float>(fixedDt);
        if (!fixed) {
            const auto now = std::chrono::steady_clock::now();
            dt = std::min(kLongestFrame, std::chrono::duration<float>(now - last).count());
            last = now;
        }
        world.frame(dt);
        ++frames;
        elapsed += dt;
        if (frames == 1 && afterFirstFrame) afterFirstFrame(world);
        if (!options_.headless) present();
    }
    Log::info("Stopped after " + std::to_string(frames) + " frames in scene \"" + world.activeScene().name() + "\"");
    if (quitRequested_) return exitCode_;
    if (!options_.screenshot.empty() && !writeScreenshot()) return 1;
    return 0;
}

void App::quit(int exitCode) {
    quitRequested_ = true;
    exitCode_ = exitCode;
}

bool App::openWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::error(std::string("No display: ") + SDL_GetError() + " (run with --headless)");
        return false;
    }
    videoStarted_ = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Hook Bridge", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, flags);
    if (!window_) {
        Log::error(std::string("Cannot open the window: ") + SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        Log::error(std::string("Cannot draw in the window: ") + SDL_GetError());
        return false;
    }
    return true;
}

void App::closeWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}

bool App::pollEvents(World& world) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        world.handleEvent(e);
        if (e.type == SDL_QUIT) return false;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) return false;
    }
    return true;
}

void App::present() {
    SDL_SetRenderDrawColor(renderer_, 0x9c, 0xd3, 0xf0, 0xff);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
}

bool App::writeScreenshot() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::error(std::string("Cannot make the screenshot: ") + SDL_GetError());
        return false;
    }
    // Headless there is no window: draw the frame on a software renderer over the picture.
    SDL_Renderer* target = renderer_ ? renderer_ : SDL_CreateSoftwareRenderer(surface);
    if (target) {
        SDL_SetRenderDrawColor(target, 0x9c, 0xd3, 0xf0, 0xff);
        SDL_RenderClear(target);
        if (renderer_) {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(renderer_, &w, &h);
            SDL_FreeSurface(surface);
            surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch);
        } else {
            SDL_DestroyRenderer(target);
        }
    }
    const bool ok = IMG_SavePNG(surface, options_.screenshot.c_str()) == 0;
    if (!ok) Log::error("Cannot write " + options_.screenshot + ": " + SDL_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
