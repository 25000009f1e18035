#include "app/GameApp.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>

#include "app/GameTypes.h"
#include "core/GameManager.h"
#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "render/Window.h"

namespace {

// "1280x720" into its two numbers; "" when it reads well, otherwise what is wrong. Below the
// window's minimum the game's screens no longer fit.
std::string parseWindowSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char tail = 0;
    constexpr int minW = engine::Window::kMinWidth, minH = engine::Window::kMinHeight;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < minW || h < minH || w > 16384 || h > 16384)
        return "--window takes WIDTHxHEIGHT, at least " + std::to_string(minW) + "x" + std::to_string(minH) +
               " (for example 1280x720)";
    width = w;
    height = h;
    return {};
}

// A level is a scene named "Level ..." or a scene file that holds phases; anything else (the engine
// sandbox, a test picture) is shown as it is, without a level manager.
bool isLevelRequest(const std::string& scene) {
    if (scene.rfind("Level", 0) == 0) return true;
    const bool isFile = scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".json") == 0;
    std::string text;
    return isFile && engine::readFile(scene, text) && text.find("\"PhaseManager\"") != std::string::npos;
}

}  // namespace

std::optional<int> parseCommandLine(int argc, char** argv, GameOptions& options) {
    CLI::App cli{"Hook Bridge: drag the rope, send the soldiers across, beat the goblins."};
    cli.set_version_flag("--version", "hookbridge 0.1.0");
    cli.failure_message(CLI::FailureMessage::help);  // a wrong flag shows the whole usage
    engine::AppOptions& app = options.app;
    std::string window;
    int level = -1;
    std::uint64_t frames = 0;
    double seconds = 0.0, fixedDt = 0.0;

    cli.add_flag("--headless", app.headless, "Run without window and sound (tests, simulation)");
    cli.add_option("--data-dir", app.dataDir, "Folder of the saved game (default: the per-user folder)");
    auto* sceneOpt = cli.add_option("--scene", options.scene, "Start in this scene (a name of the build or a .json file)");
    auto* levelOpt = cli.add_option("--level", level, "Start in level N")->check(CLI::Range(0, 1000000));
    sceneOpt->excludes(levelOpt);
    auto* framesOpt = cli.add_option("--frames", frames, "Stop after N frames")->check(CLI::Range(std::uint64_t{1}, std::uint64_t{1} << 40));
    auto* secondsOpt = cli.add_option("--seconds", seconds, "Stop after S seconds of game time")
                           ->check(CLI::Range(0.001, 1e7));
    framesOpt->excludes(secondsOpt);
    auto* fixedOpt = cli.add_option("--fixed-dt", fixedDt, "Fixed frame time in seconds (default headless: 1/60)")
                         ->check(CLI::Range(0.001, 1.0));
    cli.add_option("--screenshot", app.screenshot, "Write a PNG of the last frame (without --frames or --seconds: after 3 s)");
    cli.add_option("--input", app.input, "Play this input script (JSON: pointer, click and key events over time)");
    auto* windowOpt = cli.add_option("--window", window,
                                     "Window size, WIDTHxHEIGHT, at least 480x320 (default: what fits the screen, "
                                     "up to 1280x720)");
    cli.add_flag("--fullscreen", app.fullscreen, "Start in fullscreen");
    cli.add_option("--ads", app.adsMode, "Desktop rewarded videos: ready (default), none (never ready) or fail")
        ->check(CLI::IsMember({"ready", "none", "fail"}));
    auto* seedOpt = cli.add_option("--seed", options.seed, "Seed of the game's random draws");
    (void)seedOpt;

    try {
        cli.parse(argc, argv);
        if (*windowOpt) {
            if (std::string problem = parseWindowSize(window, app.width, app.height); !problem.empty())
                throw CLI::ValidationError("--window", problem);
            app.windowSizeGiven = true;
        }
    } catch (const CLI::ParseError& e) {
        const int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (*levelOpt) options.level = level;
    if (*framesOpt) app.frames = frames;
    if (*secondsOpt) app.seconds = seconds;
    if (*fixedOpt) app.fixedDt = fixedDt;
    return std::nullopt;
}

int runGame(int argc, char** argv) {
    GameOptions options;
    if (auto code = parseCommandLine(argc, argv, options)) return *code;
    if (options.seed) engine::Random::seed(*options.seed);
    registerGameTypes();

    engine::App app(options.app);
    return app.run([&](engine::World&) {
        // As a player's run would: scene 0 with its managers first, then the requested scene.
        if (!options.scene.empty()) {
            if (!engine::World::current().scenes().loadScene(options.scene)) {
                std::fprintf(stderr, "--scene: no scene \"%s\" in the build and no such scene file\n",
                             options.scene.c_str());
                app.quit(2);
                return;
            }
            // Levels (by name or as a level file) go through the game manager like a played level;
            // the other scenes of the build (the engine sandbox) are shown as they are.
            if (isLevelRequest(options.scene)) GameManager::Instance().LoadScene(options.scene);
        } else if (options.level) {
            GameManager::Instance().LoadSceneByIndex(*options.level);
        }
    });
}
