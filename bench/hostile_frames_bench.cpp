// Frames of a level's recorded replay played in this process, headless, at the fixed 1/60 s the
// replays use, each frame timed on its own, from saves that differ in one hostile file:
//
//   record:  the games-service record small (the one a player has after a few levels) against
//            200 MB of it: the longest frame of the level, and the longest frame that made a
//            games-service report (the record is written at every report);
//   army:    the replay's own save (a normal army of 2), the largest army the game sells (limit
//            100, all of them sword fighters, as the hand-edited save below loads) and a
//            hand-edited save asking for a limit of 2147483647 and a million soldiers of each kind.
//
// Both sides of a pair play the same replay for the same number of frames; the program prints the
// frames, the reports made and the soldiers spawned, so that the work can be compared too.
//   build/release/bench/hostile_frames_bench [level]     (default level 1)
// Not a Google Benchmark: one run each, as a player's run is one run.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "level/GameManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/App.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/EngineModules.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/services/DesktopGamesService.h"
#include "platform/services/GamesService.h"

namespace {

namespace fs = std::filesystem;
using engine::services::DesktopGamesService;

struct Figures {
    std::size_t frames = 0;
    double longestMs = 0;         // of the level's frames (from its first frame in the scene)
    double longestReportMs = 0;   // of the frames in which a report was made
    double meanMs = 0;
    std::size_t reports = 0;      // games-service reports made during the run
    std::size_t soldiers = 0;     // the army spawned at the level's start
};

// The reports the game has made so far: GPGS logs a line after each ("... increased").
std::size_t reportsIn(const engine::LogCapture& log) {
    return static_cast<std::size_t>(std::count_if(log.lines().begin(), log.lines().end(), [](const engine::LogLine& l) {
        return l.text.find(" increased") != std::string::npos;
    }));
}

Figures play(const std::string& dataDir, int level, const std::string& replay, double seconds) {
    engine::setDataFolder(dataDir);
    engine::World world;
    engine::installEngineSystems(world, engine::SystemOptions{});
    const std::string assets = engine::Resources::root();
    world.layers().loadFile(assets + "/layers.json");
    world.scenes().loadBuildList(assets);
    std::string problem;
    auto script = engine::InputScript::loadFile(replay, problem);
    if (!script) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::exit(1);
    }
    world.system<engine::InputSystem>()->play(std::move(*script));
    world.scenes().loadScene(engine::SceneManager::nameFromPath(world.scenes().scenePathByBuildIndex(0)));
    world.scenes().applyPendingLoad(world);

    engine::LogCapture log;
    Figures f;
    const double dt = 1.0 / 60.0;
    const auto total = static_cast<std::size_t>(seconds / dt + 0.5);
    const std::string levelName = "Level " + std::to_string(level);
    double sum = 0;
    std::size_t levelFrames = 0, reportsBefore = 0;
    bool inLevel = false;
    for (std::size_t i = 0; i < total; ++i) {
        const std::size_t before = reportsIn(log);
        const auto start = std::chrono::steady_clock::now();
        world.frame(static_cast<float>(dt));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (i == 0) GameManager::Instance().LoadSceneByIndex(level);  // as --level does after the first frame
        if (!inLevel && world.activeScene().name() == levelName) {
            inLevel = true;  // the frame that built the scene is the load's, not the level's
            reportsBefore = before;
            continue;
        }
        if (!inLevel) continue;
        ++levelFrames;
        f.soldiers = std::max(f.soldiers, GameManager::Instance().playerArmyOnScene.size());
        sum += ms;
        f.longestMs = std::max(f.longestMs, ms);
        if (reportsIn(log) != before) f.longestReportMs = std::max(f.longestReportMs, ms);
    }
    f.frames = levelFrames;
    f.meanMs = levelFrames ? sum / static_cast<double>(levelFrames) : 0;
    f.reports = reportsIn(log) - reportsBefore;
    if (auto* desktop = dynamic_cast<DesktopGamesService*>(&engine::services::GamesService::get()))
        desktop->waitForWrites();
    return f;
}

void print(const char* what, const Figures& f) {
    std::printf("  %-34s frames %5zu  soldiers %4zu  reports %3zu  longest %8.3f ms  longest report %8.3f ms  mean %7.3f ms\n",
                what, f.frames, f.soldiers, f.reports, f.longestMs, f.longestReportMs, f.meanMs);
}

fs::path copySave(const fs::path& save, const fs::path& where) {
    fs::create_directories(where);
    fs::copy(save, where, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return where;
}

void writeText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A record a player could have: the game's events and achievements, a full history.
std::string smallRecord() {
    nlohmann::json doc = {{"events", {{"event_chestappeared", 40}, {"event_collectchest", 31}}},
                          {"achievements", nlohmann::json::object()},
                          {"leaderboards", nlohmann::json::object()},
                          {"history", nlohmann::json::array()}};
    for (int i = 0; i < 200; ++i) doc["history"].push_back("event event_collectchest +1");
    return doc.dump(2) + "\n";
}

// 200 MB of a record: 9.2 million events of their own.
void writeHugeRecord(const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "{\"events\": {";
    for (int i = 0; i < 9'200'000; ++i) out << (i ? ",\n" : "") << "\"event_" << 10'000'000 + i << "\": 12";
    out << "}}\n";
}

}  // namespace

int main(int argc, char** argv) {
    const int level = argc > 1 ? std::atoi(argv[1]) : 1;
    engine::Log::setEcho(false);
    registerGameTypes();
    engine::Resources::setRoot(engine::App::defaultAssetsDir());
    const fs::path replays = HOOKBRIDGE_REPLAYS_DIR;
    const fs::path replay = replays / ("level-" + std::to_string(level) + ".json");
    std::ifstream in(replay);
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        std::fprintf(stderr, "no replay %s\n", replay.c_str());
        return 1;
    }
    const fs::path save = replays / doc.value("save", std::string());
    const double seconds = doc.value("seconds", 0.0);
    const fs::path work = fs::temp_directory_path() / ("hookbridge-hostile-bench-" + std::to_string(::getpid()));
    engine::AudioClip::setCacheFolder((work / "sound-cache").string());

    std::printf("Level %d, replay of %.1f s, one run each, headless, 1/60 s frames\n", level, seconds);
    std::printf("games-service record:\n");
    const fs::path small = copySave(save, work / "small");
    writeText(small / DesktopGamesService::kFileName, smallRecord());
    const Figures withSmall = play(small.string(), level, replay.string(), seconds);
    const fs::path huge = copySave(save, work / "huge");
    writeHugeRecord(huge / DesktopGamesService::kFileName);
    std::printf("  (the large record holds %.0f MB)\n",
                static_cast<double>(fs::file_size(huge / DesktopGamesService::kFileName)) / 1e6);
    const Figures withHuge = play(huge.string(), level, replay.string(), seconds);
    print("small record", withSmall);
    print("200 MB record", withHuge);
    std::printf("  longest frame, 200 MB / small: %.2fx\n", withHuge.longestMs / withSmall.longestMs);

    std::printf("army:\n");
    const Figures normal = play(copySave(save, work / "normal").string(), level, replay.string(), seconds);
    const fs::path largest = copySave(save, work / "largest");
    nlohmann::json player = nlohmann::json::parse(std::ifstream(largest / "player.dat"));
    player["armyLimit"] = 100;
    writeText(largest / "player.dat", player.dump(2));
    writeText(largest / "armyTrainedSwordman.dat", R"({"amount": 100})");
    writeText(largest / "armyTrainedArcher.dat", R"({"amount": 0})");
    const Figures biggest = play(largest.string(), level, replay.string(), seconds);
    const fs::path hostile = copySave(save, work / "hostile");
    player["armyLimit"] = 2147483647;
    writeText(hostile / "player.dat", player.dump(2));
    writeText(hostile / "armyTrainedSwordman.dat", R"({"amount": 1000000})");
    writeText(hostile / "armyTrainedArcher.dat", R"({"amount": 1000000})");
    const Figures edited = play(hostile.string(), level, replay.string(), seconds);
    print("the replay's save", normal);
    print("largest army sold (100)", biggest);
    print("limit 2147483647, 2 million", edited);
    std::printf("  longest frame, hand-edited / largest sold: %.2fx, mean %.2fx\n", edited.longestMs / biggest.longestMs,
                edited.meanMs / biggest.meanMs);
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
