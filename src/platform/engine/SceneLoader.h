#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/engine/Entity.h"
#include "platform/engine/Template.h"

namespace engine {

class LoadContext;

// Builds entity trees from scene and template JSON. Nothing it builds is live: the caller places
// the result in a scene, which runs the lifecycle. Every problem is reported with the file, the
// entity path and the field; a tree with any problem is thrown away whole.
//
// An entity:
//   {"name": "Hook", "active": true, "layer": "Character" | 8, "tag": "Trap",
//    "position": [x, y(, z)], "rotation": degrees, "scale": [sx, sy(, sz)],
//    "components": [{"type": "Timer", "timeLeft": 2}, ...],
//    "children": [ ... ]}
// An instance of a template (its own name, transform and components override the template's;
// "overrides" reach the template's descendants by child path):
//   {"template": "Prefabs/Chest", "name": "Chest 2", "position": [3, 1],
//    "components": [{"type": "RewardChest", "size": "BIG"}],
//    "overrides": {"Sprite": {"active": false}}}
// A scene file: {"entities": [ ... ]}.
class SceneLoader final {
public:
    SceneLoader() = delete;

    // Reads and builds a scene file. Logs every error and returns false with no roots.
    static bool buildSceneFile(const std::string& file, std::vector<std::unique_ptr<Entity>>& roots);
    static bool buildScene(const nlohmann::json& doc, const std::string& file,
                           std::vector<std::unique_ptr<Entity>>& roots);
    static std::unique_ptr<Entity> buildTemplate(const Template& source);
    // Same, returning the error lines instead of logging them (tests, the level checker).
    static bool buildScene(const nlohmann::json& doc, const std::string& file,
                           std::vector<std::unique_ptr<Entity>>& roots, std::vector<std::string>& errors);

private:
    static std::unique_ptr<Entity> buildEntity(const nlohmann::json& j, const std::string& parentPath,
                                               LoadContext& ctx);
    static std::unique_ptr<Entity> buildInstance(const nlohmann::json& j, const std::string& parentPath,
                                                 LoadContext& ctx);
    static void applyProperties(Entity& e, const nlohmann::json& j, LoadContext& ctx, bool isOverride);
    static void applyComponents(Entity& e, const nlohmann::json& list, LoadContext& ctx, bool merge);
    static void applyFields(Component& c, const nlohmann::json& j, LoadContext& ctx);
    static void addChildren(Entity& e, const nlohmann::json& list, LoadContext& ctx);
};

}  // namespace engine
