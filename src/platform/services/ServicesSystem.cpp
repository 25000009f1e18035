#include "platform/services/ServicesSystem.h"

#include "platform/engine/Time.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/DesktopGamesService.h"
#include "platform/services/GamesService.h"
#include "platform/services/ServiceCallbacks.h"

namespace engine::services {

ServicesSystem::~ServicesSystem() {
    ServiceCallbacks::clear();
    // The run ends with its world: the desktop record is on the disk before the program goes on
    // to end, not written by a thread while the program's statics are taken down.
    if (auto* desktop = dynamic_cast<DesktopGamesService*>(&GamesService::get())) desktop->waitForWrites();
}

void ServicesSystem::beginFrame() {
    const double dt = Time::unscaledDeltaTime();
    AdsSdk::get().update(dt);
    GamesService::get().update(dt);
    ServiceCallbacks::deliverPending();
}

}  // namespace engine::services
