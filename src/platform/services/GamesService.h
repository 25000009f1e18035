#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::services {

enum class SignInStatus {
    Success,
    UiSignInRequired,
    DeveloperError,
    NetworkError,
    InternalError,
    Canceled,
    AlreadyInProgress,
    Failed,
    NotAuthenticated,
};

// How far sign-in may go to ask the player: not at all, once per install, or every time.
enum class SignInInteractivity { NoPrompt, CanPromptOnce, CanPromptAlways };

// What the app asks of the games service besides sign-in.
struct GamesClientConfig {
    bool requestServerAuthCode = false;
    bool forceRefresh = false;
    bool requestEmail = false;
    bool requestIdToken = false;
    std::vector<std::string> scopes;
};

// The online games service: sign the player in, count events, move achievements, post scores.
// Identifiers of events, achievements and leaderboards come from the service's configuration of
// the app. Every callback arrives on the main thread from the frame (the services pump), never
// from inside the call that asked.
class GamesService {
public:
    using SignInDone = std::function<void(SignInStatus)>;
    using Done = std::function<void(bool success)>;

    virtual ~GamesService() = default;

    virtual void configure(const GamesClientConfig& config) = 0;
    virtual void setDebugLog(bool enabled) = 0;
    // Makes this the platform's games service; sign-in comes next.
    virtual void activate() = 0;
    virtual bool isActivated() const = 0;
    virtual void authenticate(SignInInteractivity interactivity, SignInDone done) = 0;
    void authenticate(SignInDone done) { authenticate(SignInInteractivity::CanPromptOnce, std::move(done)); }
    virtual bool isAuthenticated() const = 0;

    virtual void incrementEvent(const std::string& eventId, unsigned steps) = 0;
    virtual void incrementAchievement(const std::string& achievementId, int steps, Done done) = 0;
    virtual void unlockAchievement(const std::string& achievementId, Done done) = 0;
    virtual void reportScore(const std::string& leaderboardId, long long score, Done done) = 0;

    // Called by the services pump once a frame with the real time that passed.
    virtual void update(double /*unscaledSeconds*/) {}

    static GamesService& get();
    // Replaces the service (tests, other platforms). nullptr restores the desktop version.
    static void set(std::unique_ptr<GamesService> service);

    static const char* statusName(SignInStatus status);
};

}  // namespace engine::services
