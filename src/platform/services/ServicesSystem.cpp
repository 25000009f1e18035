#include "services/ServicesSystem.h"

#include "engine/Time.h"
#include "services/AdsSdk.h"
#include "services/GamesService.h"
#include "services/ServiceCallbacks.h"

namespace engine::services {

ServicesSystem::~ServicesSystem() { ServiceCallbacks::clear(); }

void ServicesSystem::beginFrame() {
    const double dt = Time::unscaledDeltaTime();
    AdsSdk::get().update(dt);
    GamesService::get().update(dt);
    ServiceCallbacks::deliverPending();
}

}  // namespace engine::services
