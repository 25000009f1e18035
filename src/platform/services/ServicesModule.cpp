#include <memory>

#include "platform/engine/EngineModules.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/services/DesktopAds.h"
#include "platform/services/DesktopGamesService.h"
#include "platform/services/ServiceCallbacks.h"
#include "platform/services/ServicesSystem.h"

namespace engine {

namespace {

services::DesktopAds::Mode adsMode(const SystemOptions& options) {
    services::DesktopAds::Mode mode = services::DesktopAds::Mode::Ready;
    if (!services::DesktopAds::parseMode(options.adsMode, mode))
        Log::warning("Advertising mode \"" + options.adsMode + "\" is none of ready, none, fail; using ready");
    return mode;
}

}  // namespace

void installServices(World& world, const SystemOptions& options) {
    services::ServiceCallbacks::clear();
    // A new world starts the desktop services afresh (no video running, not signed in, the
    // record read again from this run's data folder). A service put in place by other code (a
    // test's fake, another platform's SDK) is kept.
    if (services::DesktopAds::active()) services::AdsSdk::set(std::make_unique<services::DesktopAds>(adsMode(options)));
    if (dynamic_cast<services::DesktopGamesService*>(&services::GamesService::get()))
        services::GamesService::set(std::make_unique<services::DesktopGamesService>());
    world.addSystem(std::make_unique<services::ServicesSystem>());
}

}  // namespace engine
