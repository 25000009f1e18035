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
#include "platform/audio/SoundCacheFile.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/TemplateData.h"
#include "platform/engine/World.h"
#include "platform/input/InputScript.h"
#include "platform/services/DesktopGamesService.h"
#include "platform/services/ServiceCallbacks.h"

namespace fuzzing {

namespace {

// The size is passed along, so a zero byte does not end the text: the three bytes 'a', 0, 'b' give
// a string of length 3.
std::string textOf(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The fuzzer's own world, when no test brought one: layer names in scene files resolve through it.
engine::World& world() {
    // Static, so a world built here lives until the process exits and later runs find it through
    // exists(). While a test has its own world, nothing is built and that one is returned.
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
        // mkdtemp writes the name it picks over the six X's in place, so the string must be
        // modifiable and is only a real folder after this call.
        if (::mkdtemp(folder.data())) {
            engine::setDataFolder(folder);
            // atexit takes a plain function pointer, so the lambda can capture nothing and asks
            // for the folder again at exit.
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
    // The template takes doc over by move, so this has to come after buildScene has read it.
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
    // All six files get the same bytes, so one input reaches every loader. They must be on disk
    // before Init below.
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
    // The six files written above go too, so the next input starts from an empty folder.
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

void gamesServiceRecord(const std::uint8_t* data, std::size_t size) {
    setUp();
    using engine::services::DesktopGamesService;
    const std::string folder = engine::dataFolder();
    writeAll(folder + "/" + DesktopGamesService::kFileName, textOf(data, size));
    engine::LogCapture quiet;
    // Held across runs, as a run of the game holds its service: the writer thread is started
    // once, not once an input.
    static DesktopGamesService keeper;
    {
        DesktopGamesService service;
        service.authenticate([](engine::services::SignInStatus) {});
        service.update(0.0);  // signed in
        service.incrementEvent("event_fuzz", 3);
        service.incrementAchievement("achievement_fuzz", 2, {});
        service.unlockAchievement("achievement_fuzz", {});
        service.reportScore("leaderboard_fuzz", 7, {});
        (void)service.history();
        service.waitForWrites();
    }
    DesktopGamesService again;
    (void)again.eventCount("event_fuzz");
    // The answers wait for a frame that never comes here; held over millions of runs they would
    // look like a leak (and make every run a leak check).
    engine::services::ServiceCallbacks::deliverPending();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove(entry.path(), ec);
}

void soundCacheFile(const std::uint8_t* data, std::size_t size) {
    setUp();
    const std::string bytes = textOf(data, size);
    std::vector<std::int16_t> samples;
    // As the clip of a one-second stereo recipe would read it.
    (void)engine::SoundCacheFile::decode(bytes, 0x5eed5eed5eed5eedull, 88200, samples);
    // As the header claims, so that the fuzzer reaches the checksum and the samples.
    if (size >= engine::SoundCacheFile::kHeaderBytes) {
        std::uint64_t hash = 0, count = 0;
        for (int i = 0; i < 8; ++i) {
            hash |= static_cast<std::uint64_t>(data[16 + i]) << (8 * i);
            count |= static_cast<std::uint64_t>(data[24 + i]) << (8 * i);
        }
        if (count <= size) (void)engine::SoundCacheFile::decode(bytes, hash, static_cast<std::size_t>(count), samples);
    }
    // Through the file reader, bounded by the file size of that clip.
    const std::string file = engine::dataFolder() + "/fuzz.pcm";
    writeAll(file, bytes);
    std::string read;
    if (engine::readFileUpTo(file, engine::SoundCacheFile::fileSize(88200), "a sound cache file", read).ok())
        (void)engine::SoundCacheFile::decode(read, 0x5eed5eed5eed5eedull, 88200, samples);
    std::error_code ec;
    std::filesystem::remove(file, ec);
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
