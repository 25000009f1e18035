/*
 * Resolves a scene name or file path, remembers it as a request and later swaps the built scene
 * into the world. loadScene only checks that the file exists and stores the text in pending_;
 * applyPendingLoad resolves that text again, builds the roots and passes them to
 * World::replaceActiveScene before raising sceneLoaded. Names are looked up in buildList_, whose
 * entries are relative to assetsDir_, so the build list has to be in place before a scene is
 * requested by name.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/DataFolder.h"
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/World.h"

namespace engine {

bool SceneManager::loadBuildList(const std::string& assetsDir) {
    assetsDir_ = assetsDir;
    const std::string file = assetsDir + "/scenes/build.json";
    nlohmann::json doc;
    std::string error;
    if (!Resources::readJsonFile(file, doc, error, FileKind::Settings)) {
        Log::error(error);
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        Log::error(file + ": the build list is {\"scenes\": [\"scenes/MainMenu.json\", ...]}");
        return false;
    }
    // Gathered in a local and moved over only once every entry has passed, so a bad entry leaves
    // the previous list whole.
    std::vector<std::string> paths;
    for (const auto& p : doc["scenes"]) {
        if (!p.is_string()) {
            Log::error(file + ": every scene entry is a path");
            return false;
        }
        paths.push_back(p.get<std::string>());
    }
    buildList_ = std::move(paths);
    return true;
}

void SceneManager::setBuildList(std::vector<std::string> scenePaths) { buildList_ = std::move(scenePaths); }

std::string SceneManager::scenePathByBuildIndex(int index) const {
    if (index < 0 || index >= sceneCountInBuildSettings()) return {};
    return buildList_[static_cast<std::size_t>(index)];
}

// The first match wins: with "a/Intro.json" and "b/Intro.json" in the list, "Intro" always gives
// the first.
int SceneManager::buildIndexOf(std::string_view sceneName) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (nameFromPath(buildList_[i]) == sceneName) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::nameFromPath(std::string_view path) {
    const auto slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Searched after the folders are cut off, so a dot in a folder name does no harm: "v1.2/Intro"
    // gives "Intro".
    const auto dot = name.find_last_of('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

// A path ending in ".json" is returned untouched, without assetsDir_ and with index -1, even if
// the build list holds that scene.
std::string SceneManager::fileFor(std::string_view nameOrFile, int& buildIndex) const {
    buildIndex = -1;
    const bool isFile = nameOrFile.size() > 5 && nameOrFile.substr(nameOrFile.size() - 5) == ".json";
    if (isFile) return std::string(nameOrFile);
    buildIndex = buildIndexOf(nameOrFile);
    if (buildIndex < 0) return {};
    return assetsDir_ + "/" + buildList_[static_cast<std::size_t>(buildIndex)];
}

bool SceneManager::loadScene(std::string_view nameOrFile) {
    int index = -1;
    const std::string file = fileFor(nameOrFile, index);
    if (file.empty() || !fileExists(file)) {
        Log::error("Scene \"" + std::string(nameOrFile) + "\" is not in the build and is no scene file");
        return false;
    }
    // A later request replaces an earlier one; a refused request leaves the earlier one pending.
    pending_ = std::string(nameOrFile);
    return true;
}

bool SceneManager::checkScene(std::string_view nameOrFile) const {
    int index = -1;
    const std::string file = fileFor(nameOrFile, index);
    if (file.empty() || !fileExists(file)) return false;
    std::vector<std::unique_ptr<Entity>> roots;
    return SceneLoader::buildSceneFile(file, roots);
}

bool SceneManager::applyPendingLoad(World& world) {
    if (pending_.empty()) return true;
    // Emptied before the build, so a failing request is not tried again every frame, and a load
    // requested by the new scene's hooks is kept for the next call.
    const std::string request = std::exchange(pending_, std::string{});
    int index = -1;
    const std::string file = fileFor(request, index);
    std::vector<std::unique_ptr<Entity>> roots;
    // Build first: a broken scene file leaves the current scene playing.
    if (file.empty() || !SceneLoader::buildSceneFile(file, roots)) {
        Log::error("Scene \"" + request + "\" was not loaded");
        return false;
    }
    const std::string path = index >= 0 ? buildList_[static_cast<std::size_t>(index)] : file;
    world.replaceActiveScene(std::make_unique<Scene>(nameFromPath(path), path, index), std::move(roots));
    sceneLoaded.raise(world.activeScene(), LoadSceneMode::Single);
    return true;
}

}  // namespace engine
