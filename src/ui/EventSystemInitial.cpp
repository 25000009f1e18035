/*
 * Checks for a current event system first, so a scene that brings its own does not get a second
 * one.
 */
#include "ui/EventSystemInitial.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/ui/EventSystem.h"

void EventSystemInitial::onStart() {
    if (engine::EventSystem::current()) return;
    engine::Log::info("Ok let create event system here: " + entity().path());
    engine::World::current().instantiate(engine::Resources::loadTemplate("Prefabs/EventSystem"), &entity());
}
