#include "ui/EventSystemInitial.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "ui/EventSystem.h"

void EventSystemInitial::onStart() {
    if (engine::EventSystem::current()) return;
    engine::Log::info("Ok let create event system here: " + entity().path());
    engine::World::current().instantiate(engine::Resources::loadTemplate("Prefabs/EventSystem"), &entity());
}
