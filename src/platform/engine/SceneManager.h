#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"

namespace engine {

class Scene;
class World;

enum class LoadSceneMode { Single, Additive };

// The build's scene list and scene loading. Loads are deferred: a request is recorded and applied
// at the end of the frame (the old scene's entities are destroyed, the new scene is built with
// onCreate and onEnable, then sceneLoaded is raised; onStart follows on the next frame).
class SceneManager final {
public:
    // Reads assets/scenes/build.json: {"scenes": ["scenes/MainMenu.json", ...]}.
    bool loadBuildList(const std::string& assetsDir);
    void setBuildList(std::vector<std::string> scenePaths);
    int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
    // The scene's path relative to the assets folder; "" outside the list.
    std::string scenePathByBuildIndex(int index) const;
    int buildIndexOf(std::string_view sceneName) const;
    // "scenes/Level 3.json" gives "Level 3": the text between the last "/" and the last ".".
    static std::string nameFromPath(std::string_view path);

    // Requests a load by scene name from the build list, or by the path of a scene file (a name
    // ending in ".json": test fixtures and level drafts). Returns false, with an error, when there
    // is no such scene; the current scene then stays.
    bool loadScene(std::string_view nameOrFile);
    // Builds the scene now and throws it away, to learn whether a load would succeed: false, with
    // the errors logged, when there is no such scene or its file does not load.
    bool checkScene(std::string_view nameOrFile) const;
    bool hasPendingLoad() const { return !pending_.empty(); }
    // Applies the pending request now; false when it failed (the current scene stays).
    bool applyPendingLoad(World& world);

    // Raised after a loaded scene's entities got onCreate and onEnable.
    Event<Scene&, LoadSceneMode> sceneLoaded;

private:
    std::string fileFor(std::string_view nameOrFile, int& buildIndex) const;

    std::string assetsDir_ = "assets";
    std::vector<std::string> buildList_;
    std::string pending_;
};

}  // namespace engine
