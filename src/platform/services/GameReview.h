#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine::services {

// What a successful review request hands to the launch.
struct ReviewInfo {
    std::string token;
};

// The in-app review service: ask for a review flow, launch it, or fall back to the store page.
// The desktop version has no in-app review: its request fails, so the store page opens.
class GameReview {
public:
    using RequestDone = std::function<void(bool failed, const ReviewInfo& info)>;

    virtual ~GameReview() = default;
    virtual void requestReviewFlow(RequestDone done) = 0;
    virtual void launchReviewFlow(const ReviewInfo& info) = 0;
    virtual void openStorePage() = 0;

    static GameReview& get();
    // Replaces the service (tests, other platforms). nullptr restores the desktop version.
    static void set(std::unique_ptr<GameReview> service);

    // The store page address; a build setting.
    static const std::string& storePageUrl();
};

}  // namespace engine::services
