/*
 * Supplies the desktop fallback for reviews and the single slot that holds the service in use.
 * get() fills an empty slot on demand and set() replaces its content. The desktop request reports
 * failure at once, which leaves the caller to open the store page.
 */
#include "platform/services/GameReview.h"

#include <SDL.h>

#include "platform/engine/Log.h"

namespace engine::services {

namespace {

class DesktopGameReview final : public GameReview {
public:
    // Runs done before returning, with failed = true and an empty info. done must hold a target,
    // since calling an empty std::function throws.
    void requestReviewFlow(RequestDone done) override { done(true, ReviewInfo{}); }
    void launchReviewFlow(const ReviewInfo&) override {}
    void openStorePage() override {
        Log::info("Opening the store page " + storePageUrl());
        // Without a display (headless runs, tests) there is no browser to open.
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_OpenURL(storePageUrl().c_str()) != 0)
            Log::warning(std::string("Cannot open the store page: ") + SDL_GetError());
    }
};

std::unique_ptr<GameReview>& instance() {
    static std::unique_ptr<GameReview> service;
    return service;
}

}  // namespace

GameReview& GameReview::get() {
    if (!instance()) instance() = std::make_unique<DesktopGameReview>();
    return *instance();
}

// Destroys the previous service, so references from an earlier get() dangle.
void GameReview::set(std::unique_ptr<GameReview> service) { instance() = std::move(service); }

const std::string& GameReview::storePageUrl() {
    static const std::string url = "https://play.google.com/store/apps/details?id=com.hookbridge.game";
    return url;
}

}  // namespace engine::services
