#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Entity;
}

// The editor's screens are built in code from the same JSON the interface templates use, so they
// take the game's look (colours and fonts by the look's names) without a template per button.
namespace EditorUi {

using nlohmann::json;

// A rect pinned at `anchor` of its parent (0..1 each way), its pivot there too, `pos` from it.
inline json rect(double ax, double ay, double x, double y, double w, double h) {
    return json{{"type", "RectTransform"}, {"anchorMin", {ax, ay}}, {"anchorMax", {ax, ay}}, {"pivot", {ax, ay}},
                {"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}};
}

inline json text(const std::string& name, const std::string& words, json where, double size = 22,
                  const std::string& align = "Center", const std::string& colour = "white") {
    return json{{"name", name},
                {"components",
                 {std::move(where),
                  {{"type", "UIText"}, {"text", words}, {"fontSize", size}, {"color", colour}, {"alignment", align},
                   {"verticalAlignment", "Middle"}, {"outlineColor", "outline"}, {"outlineWidth", 2}}}}};
}

inline json button(const std::string& name, const std::string& words, json where, const std::string& colour = "uiButton",
                   double size = 22) {
    return json{{"name", name},
                {"components",
                 {std::move(where),
                  {{"type", "UIImage"}, {"shape", "RoundedRect"}, {"color", colour}, {"raycastTarget", true},
                   {"outlineColor", "uiButtonOutline"}, {"outlineWidth", 2}, {"cornerRadius", 8}},
                  {{"type", "UIButton"}}}},
                {"children",
                 {{{"name", "Text"},
                   {"components",
                    {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-6, -4}}},
                     {{"type", "UIText"}, {"text", words}, {"fontSize", size}, {"bold", true}, {"color", "uiText"},
                      {"alignment", "Center"}, {"verticalAlignment", "Middle"}}}}}}}};
}

inline json panel(const std::string& name, json where, const std::string& colour = "uiPanel") {
    return json{{"name", name},
                {"components",
                 {std::move(where),
                  {{"type", "UIImage"}, {"shape", "RoundedRect"}, {"color", colour}, {"raycastTarget", true},
                   {"outlineColor", "outline"}, {"outlineWidth", 2}, {"cornerRadius", 10}}}},
                {"children", json::array()}};
}

inline json canvas(const std::string& name, int order) {
    return json{{"name", name},
                {"components", {{{"type", "Canvas"}, {"letterbox", true}, {"sortingOrder", order}}}},
                {"children", json::array()}};
}

// Builds the tree under parent (the top of the scene when null).
engine::Entity* build(const json& tree, engine::Entity* parent);
// Calls `action` on each click of the button at this child path under root.
void onClick(engine::Entity& root, const std::string& path, std::function<void()> action);
void setText(engine::Entity& root, const std::string& path, const std::string& words);

}  // namespace EditorUi
