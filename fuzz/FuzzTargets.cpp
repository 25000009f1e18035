#include "FuzzTargets.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "data/DataGateway.h"
#include "data/DataManager.h"
#include "editor/LevelDocument.h"
#include "editor/LevelShare.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"
#include "platform/input/InputScript.h"
#include "platform/services/DesktopGamesService.h"

namespace fuzzing {

namespace {

std::string textOf(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The fuzzer's own world, when no test brought one: layer names in scene files resolve through it.
engine::World& world() {
    static std::unique_ptr<engine::World> own;
    if (!engine::World::exists()) {
        own = std::make_unique<engine::World>();
        const std::string layers = engine::Resources::root() + "/layers.json";
        if (engine::fileExists(layers)) own->layers().loadFile(layers);
    }
    return engine::World::current();
}

void writeAll(const std::string& path, const std::string& contents) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(contents.data(), 1, contents.size(), f);
        std::fclose(f);
    }
}

}  // namespace

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    if (!std::getenv("HOOKBRIDGE_FUZZ_LOG")) engine::Log::setEcho(false);
    registerGameTypes();
    if (!engine::World::exists()) {
        engine::Resources::setRoot(HOOKBRIDGE_ASSETS_DIR);
        // In memory where there is such a folder: every save flushes to the disk, which would
        // make the save target a test of the disk's speed.
        std::string folder = std::string(engine::fileExists("/dev/shm") ? "/dev/shm" : "/tmp") + "/hookbridge-fuzz-XXXXXX";
        if (::mkdtemp(folder.data())) {
            engine::setDataFolder(folder);
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(engine::dataFolder(), ec);
            });
        }
    }
}

void sceneFile(const std::uint8_t* data, std::size_t size) {
    setUp();
    world();
    nlohmann::json doc;
    std::string error;
    if (!engine::Resources::parseJson(textOf(data, size), "fuzz.json", doc, error)) return;
    std::vector<std::unique_ptr<engine::Entity>> roots;
    std::vector<std::string> errors;
    engine::SceneLoader::buildScene(doc, "fuzz.json", roots, errors);
    if (doc.is_object()) {
        engine::Template source;
        source.path = "Fuzz";
        source.file = "fuzz.json";
        source.root = std::move(doc);
        engine::LogCapture quiet;
        engine::SceneLoader::buildTemplate(source);
    }
}

void saveFiles(const std::uint8_t* data, std::size_t size) {
    setUp();
    const std::string folder = engine::dataFolder();
    const std::string text = textOf(data, size);
    for (const char* name : {"player.dat", "armyUpgradedSwordman.dat", "armyUpgradedArcher.dat",
                             "armyTrainedSwordman.dat", "armyTrainedArcher.dat",
                             engine::services::DesktopGamesService::kFileName})
        writeAll(folder + "/" + name, text);
    engine::LogCapture quiet;
    DataGateway::Init();
    DataGateway::player->save();
    DataGateway::army->saveUpgradeData();
    DataGateway::army->saveTrainedData();
    engine::services::DesktopGamesService service;
    (void)service.eventCount("fuzz");
    // Files moved aside as broken would pile up over millions of runs.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove(entry.path(), ec);
}

void inputScript(const std::uint8_t* data, std::size_t size) {
    setUp();
    nlohmann::json doc;
    std::string error;
    if (!engine::Resources::parseJson(textOf(data, size), "fuzz.json", doc, error)) return;
    (void)engine::InputScript::parse(doc, "fuzz.json", error);
}

void sharedLevel(const std::uint8_t* data, std::size_t size) {
    setUp();
    world();
    const std::string text = textOf(data, size);
    engine::LogCapture quiet;
    std::string error;
    for (const auto& p : {LevelShare::readCode(text, error), LevelShare::readFile(text, error)}) {
        if (!p) continue;
        LevelShare::importPackage(*p, error);
        LevelDocument doc;
        doc.open(p->scene, error);
    }
    // Imported levels would pile up over millions of runs.
    std::error_code ec;
    std::filesystem::remove_all(engine::dataFolder() + "/levels", ec);
}

}  // namespace fuzzing
