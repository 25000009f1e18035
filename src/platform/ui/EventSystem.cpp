/*
 * Answers questions about the pointer by forwarding them to the current UiSystem, so no answer
 * depends on an EventSystem existing. Without a UiSystem the answers are false or null.
 */
#include "platform/ui/EventSystem.h"

#include <vector>

#include "platform/engine/World.h"
#include "platform/ui/UiSystem.h"

namespace engine {

EventSystem* EventSystem::current() {
    if (!World::exists()) return nullptr;
    // Searches the world on each call; with several, the first one found is returned.
    const std::vector<EventSystem*> all = World::current().findObjectsOfType<EventSystem>();
    return all.empty() ? nullptr : all.front();
}

bool EventSystem::isPointerOverUI() { return UiSystem::current() && UiSystem::current()->pointerOverUI(); }

bool EventSystem::pressTakenByUI() { return UiSystem::current() && UiSystem::current()->pressTakenByUI(); }

UISelectable* EventSystem::hoveredWidget() { return UiSystem::current() ? UiSystem::current()->hovered() : nullptr; }

UISelectable* EventSystem::pressedWidget() { return UiSystem::current() ? UiSystem::current()->pressed() : nullptr; }

UIInputField* EventSystem::focusedField() {
    return UiSystem::current() ? UiSystem::current()->focusedField() : nullptr;
}

}  // namespace engine
