/*
 * Keeps the games service of the process in one slot and turns sign-in results into text. get()
 * creates the desktop version whenever the slot is empty, so set(nullptr) takes effect at the next
 * get().
 */
#include "platform/services/GamesService.h"

#include "platform/services/DesktopGamesService.h"

namespace engine::services {

namespace {

std::unique_ptr<GamesService>& instance() {
    static std::unique_ptr<GamesService> service;
    return service;
}

}  // namespace

GamesService& GamesService::get() {
    if (!instance()) instance() = std::make_unique<DesktopGamesService>();
    return *instance();
}

// The replaced service is destroyed here; fetch it again with get() rather than keeping a
// reference.
void GamesService::set(std::unique_ptr<GamesService> service) { instance() = std::move(service); }

// Without a default case, compilers that check enum switches can report a missing status. A value
// outside the enum gives "?".
const char* GamesService::statusName(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success:
            return "Success";
        case SignInStatus::UiSignInRequired:
            return "UiSignInRequired";
        case SignInStatus::DeveloperError:
            return "DeveloperError";
        case SignInStatus::NetworkError:
            return "NetworkError";
        case SignInStatus::InternalError:
            return "InternalError";
        case SignInStatus::Canceled:
            return "Canceled";
        case SignInStatus::AlreadyInProgress:
            return "AlreadyInProgress";
        case SignInStatus::Failed:
            return "Failed";
        case SignInStatus::NotAuthenticated:
            return "NotAuthenticated";
    }
    return "?";
}

}  // namespace engine::services
