/*
 * Turns the command line into a GameOptions, then either checks scene files and stops, or runs the
 * game. The path runs from parseCommandLine through type registration and, with --probe, loading
 * of the plan to engine::App. The app is handed two callbacks: startRequestCanBeMet, which turns
 * down a scene or level that cannot be shown, and the start callback, which opens what was asked
 * for. Bad input ends in exit code 2 wherever it is noticed, while validateScenes answers 1 for
 * faults. Types must be registered before scenes are built, so both runGame and validateScenes do
 * it early.
 */
#include "app/GameApp.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "app/GameTypes.h"
#include "app/LevelProbe.h"
#include "editor/EditorSession.h"
#include "editor/LevelEditorScreen.h"
#include "level/GameManager.h"
#include "level/LevelValidator.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/EngineModules.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/render/Window.h"
#include "platform/ui/AdsOverlay.h"
#include "ui/MainMenuUI.h"

namespace {

// One of the two numbers of --window: digits only, read without wrapping (sscanf's %d would
// make 4294967776 a 480); false beyond `most`.
bool windowSide(std::string_view text, int most, int& out) {
    // The cap of six digits keeps the sum below within an int: the largest text, 999999, fits
    // easily. The empty text is refused here too, so "x720" and "1280x" both fail.
    if (text.empty() || text.size() > 6) return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        // Each digit shifts the earlier ones up a place: "720" gives 7, then 72, then 720.
        value = value * 10 + (c - '0');
    }
    // out is written only after this check, so a caller's value stays as it was on failure.
    if (value > most) return false;
    out = value;
    return true;
}

// "1280x720" into its two numbers; "" when it reads well, otherwise what is wrong. Below the
// window's minimum the game's screens no longer fit; above its maximum (an 8K display, the
// largest there is) a frame alone would take hundreds of megabytes.
std::string parseWindowSize(const std::string& text, int& width, int& height) {
    constexpr int minW = engine::Window::kMinWidth, minH = engine::Window::kMinHeight;
    constexpr int maxW = engine::Window::kMaxWidth, maxH = engine::Window::kMaxHeight;
    // Splits at the first lower-case x. In "1280x720x2" the second part is "720x2", which
    // windowSide refuses for its x.
    const auto x = text.find('x');
    int w = 0, h = 0;
    // The test for npos has to come first: npos + 1 wraps to 0, and the height would then be read
    // from the start of the text. The minimums come last because w and h hold their numbers only
    // once both sides have been read.
    if (x == std::string::npos || !windowSide(std::string_view(text).substr(0, x), maxW, w) ||
        !windowSide(std::string_view(text).substr(x + 1), maxH, h) || w < minW || h < minH)
        return "--window takes WIDTHxHEIGHT, at least " + std::to_string(minW) + "x" + std::to_string(minH) +
               " and at most " + std::to_string(maxW) + "x" + std::to_string(maxH) + " (for example 1280x720)";
    // Both sides are stored together and only on success, so a refused size never leaves a new
    // width beside an old height.
    width = w;
    height = h;
    return {};
}

// A level is a scene named "Level ..." or a scene file that holds phases; anything else (the engine
// sandbox, a test picture) is shown as it is, without a level manager.
bool isLevelRequest(const std::string& scene) {
    // A test of the prefix only: rfind from position 0 can match nowhere but at the start, so
    // "Level 12" passes and "My Level" does not.
    if (scene.rfind("Level", 0) == 0) return true;
    // The length test guards the subtraction as well: with fewer than five characters, size() - 5
    // would wrap and compare would throw. A bare ".json" is not taken as a file either.
    const bool isFile = scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".json") == 0;
    std::string text;
    // Searches the raw text for the quoted name instead of parsing the JSON. A file that cannot be
    // read counts as no level.
    return isFile && engine::readFile(scene, engine::FileKind::Scene, text).ok() &&
           text.find("\"PhaseManager\"") != std::string::npos;
}

// CLI11's ranges let NaN through (every comparison with it is false), and "inf" reads as a number.
const CLI::Validator finiteNumber(
    [](const std::string& text) -> std::string {
        double value = 0.0;
        if (!CLI::detail::lexical_cast(text, value)) return {};  // the conversion reports it
        return std::isfinite(value) ? std::string{} : "takes a finite number, not " + text;
    },
    "FINITE");

// Digits only: CLI11 would read "-1" into an unsigned seed as its largest value.
const CLI::Validator seedNumber(
    [](const std::string& text) -> std::string {
        // Twenty is the number of digits in the largest 64-bit value, so longer texts are out,
        // even if they only have leading zeros.
        const bool digits = !text.empty() && text.size() <= 20 &&
                            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        // Fewer than 20 digits always fit. At exactly 20, comparing as text gives the same order
        // as comparing as numbers, since the lengths are equal: a final 6 in place of the 5 is
        // already too large.
        if (digits && (text.size() < 20 || text <= "18446744073709551615")) return {};
        return "takes a whole number from 0 to 18446744073709551615, not " + text;
    },
    "SEED");

}  // namespace

// Some flags write straight into options; others go through locals and are copied at the end only
// if they were given, so an unset optional still means "not asked for".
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
    // The range only rejects absurd numbers. Whether the build has such a level is decided in
    // startRequestCanBeMet, once there is a scene list to ask.
    auto* levelOpt = cli.add_option("--level", level, "Start in level N")->check(CLI::Range(0, 1000000));
    sceneOpt->excludes(levelOpt);
    auto* framesOpt = cli.add_option("--frames", frames, "Stop after N frames")->check(CLI::Range(std::uint64_t{1}, std::uint64_t{1} << 40));
    auto* secondsOpt = cli.add_option("--seconds", seconds, "Stop after S seconds of game time")
                           ->check(finiteNumber)
                           ->check(CLI::Range(0.001, 1e7));
    // A run can end by frame count or by game time, not both, so the two flags rule each other
    // out.
    framesOpt->excludes(secondsOpt);
    auto* fixedOpt = cli.add_option("--fixed-dt", fixedDt, "Fixed frame time in seconds (default headless: 1/60)")
                         ->check(finiteNumber)
                         ->check(CLI::Range(0.001, 1.0));
    cli.add_option("--screenshot", app.screenshot, "Write a PNG of the last frame (without --frames or --seconds: after 3 s)");
    cli.add_option("--input", app.input, "Play this input script (JSON: pointer, click and key events over time)");
    auto* windowOpt = cli.add_option("--window", window,
                                     "Window size, WIDTHxHEIGHT, 480x320 to 7680x4320 (default: what fits the screen, "
                                     "up to 1280x720)");
    cli.add_flag("--fullscreen", app.fullscreen, "Start in fullscreen");
    cli.add_option("--ads", app.adsMode, "Desktop rewarded videos: ready (default), none (never ready) or fail")
        ->check(CLI::IsMember({"ready", "none", "fail"}));
    cli.add_option("--seed", options.seed, "Seed of the game's random draws, 0 to 18446744073709551615")
        ->check(seedNumber);
    std::vector<std::string> validateFiles;
    // Any number of files is accepted, including none. The bare flag therefore still counts as
    // given and leads to a check of the whole build.
    auto* validateOpt = cli.add_option("--validate", validateFiles,
                                       "Check these scene files (default: every scene of the build) and stop")
                            ->expected(0, -1);
    cli.add_flag("--report-first-frame", app.reportFirstFrame,
                 "Print when the first frame is on screen: its time on the monotonic clock and since the process "
                 "started");
    std::string editFile;
    // The file is optional: the bare flag leaves editFile empty, which runGame takes as a new
    // level, while no flag at all leaves options.edit unset.
    auto* editOpt = cli.add_option("--edit", editFile,
                                   "Start in the level editor: a new level, or a copy of this level file")
                        ->expected(0, 1);
    editOpt->excludes(sceneOpt)->excludes(levelOpt)->excludes(validateOpt);
    auto* probeOpt = cli.add_option("--probe", options.probe,
                                    "Play the level from this plan of moves and print what happened in each phase "
                                    "(tools/level_probe.py writes the plans)");
    cli.add_flag("--cheats", options.cheats, "Developer actions in the main menu (a test button: 1000 gold, level 50)");

    try {
        cli.parse(argc, argv);
        // An option object tests true when its flag was on the command line, so the size is parsed
        // and marked as given only then.
        if (*windowOpt) {
            if (std::string problem = parseWindowSize(window, app.width, app.height); !problem.empty())
                throw CLI::ValidationError("--window", problem);
            app.windowSizeGiven = true;
        }
        // Checks across flags throw inside the same try as the parser, so they are printed and
        // turned into an exit code the same way.
        if (*probeOpt && !*levelOpt && !*sceneOpt)
            throw CLI::ValidationError("--probe", "needs the level to play (--level N or --scene FILE)");
    } catch (const CLI::ParseError& e) {
        // Help and version also arrive as exceptions, with code 0. The library has a different
        // number for each kind of error; they are all folded into 2.
        const int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (*levelOpt) options.level = level;
    if (*validateOpt) options.validate = validateFiles;
    if (*editOpt) options.edit = editFile;
    if (*framesOpt) app.frames = frames;
    if (*secondsOpt) app.seconds = seconds;
    if (*fixedOpt) app.fixedDt = fixedDt;
    return std::nullopt;
}

// A scene or level that the run could not show is a bad command line: said before any window opens.
bool startRequestCanBeMet(engine::World& world, const GameOptions& options) {
    engine::SceneManager& scenes = world.scenes();
    if (!options.scene.empty()) {
        // A name ending in .json is looked for on disk, anything else in the build list, where a
        // negative index means no such scene.
        const bool isFile = options.scene.size() > 5 && options.scene.ends_with(".json");
        if (isFile ? !engine::fileExists(options.scene) : scenes.buildIndexOf(options.scene) < 0) {
            std::fprintf(stderr, "--scene: no scene \"%s\" in the build and no such scene file\n", options.scene.c_str());
            return false;
        }
        if (!scenes.checkScene(options.scene)) {
            std::fprintf(stderr, "--scene: \"%s\" does not load (the errors above say why)\n", options.scene.c_str());
            return false;
        }
    }
    if (options.edit && !options.edit->empty()) {
        std::string error;
        // More than a check: runGame does not pass the file name on again, it only calls
        // openEditor, so the level to edit has to be opened here.
        if (!LevelEditorScreen::openFile(*options.edit, error)) {
            std::fprintf(stderr, "--edit: %s\n", error.c_str());
            return false;
        }
    }
    // Looked up by name, so --level 12 needs a scene called "Level 12" in the build. The start
    // callback later passes the bare number to LoadSceneByIndex.
    if (options.level && scenes.buildIndexOf("Level " + std::to_string(*options.level)) < 0) {
        std::fprintf(stderr, "--level: there is no level %d in the build\n", *options.level);
        return false;
    }
    return true;
}

int runGame(int argc, char** argv) {
    GameOptions options;
    if (auto code = parseCommandLine(argc, argv, options)) return *code;
    // Seeded ahead of everything that follows, so that no later step draws from an unseeded
    // generator when --seed is given.
    if (options.seed) engine::Random::seed(*options.seed);
    registerGameTypes();
    // Leaves before engine::App is constructed. The optional is set even for an empty list, which
    // is how a bare --validate gets here.
    if (options.validate) return validateScenes(*options.validate);
    if (!options.probe.empty()) {
        if (std::string problem = LevelProbe::loadPlan(options.probe); !problem.empty()) {
            std::fprintf(stderr, "--probe: %s\n", problem.c_str());
            return 2;
        }
    }
    MainMenuUI::setCheatsEnabled(options.cheats);
    // The desktop stand-in for a rewarded video advertises the game itself.
    engine::AdsOverlay::setTitle("Hook Bridge");

    engine::App app(options.app);
    // Both callbacks hold options by reference, which works because options lives in this function
    // until app.run returns.
    const auto checkRequest = [&](engine::World& world) { return startRequestCanBeMet(world, options); };
    return app.run([&](engine::World& world) {
        if (LevelProbe::enabled()) LevelProbe::install();
        // As a player's run would: scene 0 with its managers first, then the requested scene.
        if (!options.scene.empty()) {
            if (!world.scenes().loadScene(options.scene)) {
                world.requestQuit(2);
                return;
            }
            // Levels (by name or as a level file) go through the game manager like a played level;
            // the other scenes of the build (the engine sandbox) are shown as they are.
            if (isLevelRequest(options.scene))
                GameManager::Instance().LoadScene(options.scene);
            else
                GameManager::Instance().notLevels.insert(engine::SceneManager::nameFromPath(options.scene));
        } else if (options.edit) {
            // Only a new level needs a session started here; a named file was already opened by
            // startRequestCanBeMet.
            if (options.edit->empty()) EditorSession::start();
            LevelEditorScreen::openEditor();
        } else if (options.level) {
            GameManager::Instance().LoadSceneByIndex(*options.level);
        }
    }, checkRequest);
}

int validateScenes(const std::vector<std::string>& files) {
    registerGameTypes();
    const std::string assets = engine::App::defaultAssetsDir();
    engine::Resources::setRoot(assets);
    engine::World world;
    engine::installEngineSystems(world, engine::SystemOptions{});
    const std::string layerFile = assets + "/layers.json";
    if (engine::fileExists(layerFile)) world.layers().loadFile(layerFile);
    std::vector<std::string> toCheck;
    // Empty names are dropped first, so a list holding nothing else counts as no files given and
    // selects the whole build.
    for (const std::string& f : files)
        if (!f.empty()) toCheck.push_back(f);
    if (toCheck.empty()) {
        if (!world.scenes().loadBuildList(assets)) return 1;
        // Build paths are relative to the assets folder and get it put in front; files from the
        // command line are used as written.
        for (int i = 0; i < world.scenes().sceneCountInBuildSettings(); ++i)
            toCheck.push_back(assets + "/" + world.scenes().scenePathByBuildIndex(i));
    }
    // The loader's own lines would repeat the faults below in another form.
    engine::Log::setEcho(false);
    std::size_t faults = 0;
    for (const std::string& file : toCheck) {
        for (const LevelValidator::Fault& fault : LevelValidator::validateFile(file)) {
            // Faults go to standard output and the summary to standard error, so redirecting the
            // output yields fault lines alone.
            std::printf("%s\n", fault.line().c_str());
            ++faults;
        }
    }
    engine::Log::setEcho(true);
    std::fprintf(stderr, "%zu scene%s checked, %zu fault%s\n", toCheck.size(), toCheck.size() == 1 ? "" : "s", faults,
                 faults == 1 ? "" : "s");
    return faults == 0 ? 0 : 1;
}
