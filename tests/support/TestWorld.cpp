/*
 * Sets up and tears down the surroundings of a headless test. The constructor points the engine's
 * shared settings at the assets and a temporary folder, then builds the world, its systems, layers
 * and scene list. Tests then advance it by frames or swap in a scene parsed from JSON.
 */
#include "support/TestWorld.h"

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "app/GameTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/EngineModules.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"

namespace testing_support {

TempDir::TempDir() {
    // The process id keeps parallel runs apart, the counter keeps folders within one run apart.
    static std::atomic<int> counter{0};
    path_ = (std::filesystem::temp_directory_path() /
             ("hookbridge-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                .string();
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& contents) const {
    std::ofstream(file(name), std::ios::binary) << contents;
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TestWorld::TestWorld(std::string assetsDir) {
    registerGameTypes();
    engine::Resources::setRoot(assetsDir.empty() ? std::string(HOOKBRIDGE_ASSETS_DIR) : assetsDir);
    engine::setDataFolder(data_.path());
    engine::AudioClip::setCacheFolder(data_.path() + "/sound-cache");  // never the player's own
    engine::Time::reset();
    world_ = std::make_unique<engine::World>();
    engine::installEngineSystems(*world_, engine::SystemOptions{});
    const std::string root = engine::Resources::root();
    if (std::filesystem::exists(root + "/layers.json")) world_->layers().loadFile(root + "/layers.json");
    world_->scenes().loadBuildList(root);
}

TestWorld::~TestWorld() {
    // The world goes first, while its data folder still exists.
    world_.reset();
    engine::Time::reset();
}

void TestWorld::runSeconds(double seconds, float dt) {
    // The small margin stops rounding from adding a frame: 0.5 seconds at 1/60 gives 30 frames.
    for (double t = 0.0; t + 1e-9 < seconds; t += dt) frame(dt);
}

bool TestWorld::loadSceneJson(const std::string& json, const std::string& name) {
    std::vector<std::unique_ptr<engine::Entity>> roots;
    const auto doc = nlohmann::json::parse(json);
    // On failure the active scene stays as it was; malformed JSON throws earlier, in parse.
    if (!engine::SceneLoader::buildScene(doc, name + ".json", roots)) return false;
    world_->replaceActiveScene(std::make_unique<engine::Scene>(name, name + ".json", -1), std::move(roots));
    return true;
}

}  // namespace testing_support
