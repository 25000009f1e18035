/*
 * Advances the advertising and games services by the frame's unscaled time, then delivers the
 * queue, so a callback posted during either update arrives in the same frame.
 */
#include "platform/services/ServicesSystem.h"

#include "platform/engine/Time.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/GamesService.h"
#include "platform/services/ServiceCallbacks.h"

namespace engine::services {

ServicesSystem::~ServicesSystem() { ServiceCallbacks::clear(); }

void ServicesSystem::beginFrame() {
    const double dt = Time::unscaledDeltaTime();
    AdsSdk::get().update(dt);
    GamesService::get().update(dt);
    ServiceCallbacks::deliverPending();
}

}  // namespace engine::services
