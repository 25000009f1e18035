/*
 * Turns a JSON tree into live entities through an in-memory template, then lets callers attach
 * clicks and change words by child path. A path or component that is not found is silently
 * ignored.
 */
#include "editor/EditorUi.h"

#include "platform/engine/Entity.h"
#include "platform/engine/TemplateData.h"
#include "platform/engine/World.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"

namespace EditorUi {

engine::Entity* build(const json& tree, engine::Entity* parent) {
    auto source = std::make_shared<engine::Template>();
    source->path = tree.value("name", "Editor");
    source->file = "editor";
    source->root = tree;
    return engine::World::current().instantiate(source, parent);
}

void onClick(engine::Entity& root, const std::string& path, std::function<void()> action) {
    // An empty path means root itself, for a tree whose top is the button.
    engine::Entity* e = path.empty() ? &root : root.findChild(path);
    if (!e) return;
    if (auto* b = e->getComponent<engine::UIButton>()) b->onClick.subscribe(std::move(action));
}

void setText(engine::Entity& root, const std::string& path, const std::string& words) {
    engine::Entity* e = root.findChild(path);
    if (!e) return;
    engine::UIText* t = e->getComponent<engine::UIText>();
    // A button from button() keeps its words in a child, so the path may name the button itself.
    if (!t) t = e->getComponentInChildren<engine::UIText>(true);
    if (t) t->text = words;
}

}  // namespace EditorUi
