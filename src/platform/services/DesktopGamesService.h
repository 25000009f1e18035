#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/GamesService.h"

namespace engine::services {

// The games service on the desktop: the player is signed in locally (Success, on the frame
// after asking), and events, achievements and best scores are kept in "gamesservice.json" in
// the data folder, rewritten atomically on every change. The file is read when signing in (or
// on first use); one that cannot be read (damaged, no regular file, over 1 MiB: FileKind::
// GamesServiceRecord) is moved aside as "gamesservice.json.broken" with a warning, and the
// service starts empty, as the game's saves do. Reports made before sign-in are dropped (the
// callbacks say false), as the online service would. Beside the totals the file keeps the latest
// reports in the order they came ("history": "event <id> +n", "achievement <id> +n",
// "unlock <id>", "score <id> n"), so a developer can follow what the game sent; the history is
// bounded by its size in bytes, so the whole record stays well within what can be read back.
// A change is turned into the file's text at once and written by a writer thread (flushed to the
// disk there), so a report never waits for the disk; a newer text replaces one not yet written. The first unlock of an achievement shows a toast (the UI draws
// currentToast()) for a few seconds of real time, one after another.
class DesktopGamesService final : public GamesService {
public:
    static constexpr const char* kFileName = "gamesservice.json";
    static constexpr double kToastSeconds = 3.5;
    // The most bytes of report lines kept (about 2,000 reports of the game's identifiers).
    static constexpr std::size_t kHistoryBytes = 64 * 1024;

    DesktopGamesService();
    ~DesktopGamesService() override;  // the last service alive writes what is still to be written
    DesktopGamesService(const DesktopGamesService&) = delete;
    DesktopGamesService& operator=(const DesktopGamesService&) = delete;

    struct Toast {
        std::string achievementId;
        std::string title;
        double shownFor = 0.0;  // seconds of real time
    };

    using GamesService::authenticate;

    void configure(const GamesClientConfig& config) override { config_ = config; }
    void setDebugLog(bool enabled) override { debugLog_ = enabled; }
    void activate() override { activated_ = true; }
    bool isActivated() const override { return activated_; }
    void authenticate(SignInInteractivity interactivity, SignInDone done) override;
    bool isAuthenticated() const override { return signedIn_; }

    void incrementEvent(const std::string& eventId, unsigned steps) override;
    void incrementAchievement(const std::string& achievementId, int steps, Done done) override;
    void unlockAchievement(const std::string& achievementId, Done done) override;
    void reportScore(const std::string& leaderboardId, long long score, Done done) override;
    void update(double unscaledSeconds) override;

    // What has been recorded so far (for tests and a debug screen).
    unsigned long long eventCount(const std::string& eventId) const;
    long long achievementSteps(const std::string& achievementId) const;
    bool isUnlocked(const std::string& achievementId) const;
    std::optional<long long> bestScore(const std::string& leaderboardId) const;
    // The latest reports, oldest first.
    const std::vector<std::string>& history() const;
    const GamesClientConfig& config() const { return config_; }
    std::string filePath() const;
    // Waits until every change so far is in the file (tests, shutdown).
    void waitForWrites() const;

    // The name a toast shows for an achievement (an online service knows them from its
    // configuration of the app); without one it shows the identifier.
    void setAchievementTitle(const std::string& achievementId, const std::string& title);
    // The toast on screen now, or nullptr.
    const Toast* currentToast() const { return toasts_.empty() ? nullptr : &toasts_.front(); }

private:
    struct Achievement {
        long long steps = 0;
        bool unlocked = false;
    };
    struct Record {
        std::map<std::string, unsigned long long> events;
        std::map<std::string, Achievement> achievements;
        std::map<std::string, long long> scores;
        std::vector<std::string> history;
    };

    Record& record() const;  // loads the file on first use
    void save() const;
    void remember(std::string report) const;
    bool refuse(const char* what, const std::string& id, const Done& done) const;
    void debug(const std::string& line) const;
    static void answer(const Done& done, bool success);
    static std::string decode(const nlohmann::json& doc, Record& out);
    static void keepBrokenFile(const std::string& path, const std::string& problem);
    static void trimHistory(std::vector<std::string>& history, std::size_t mostBytes);

    class Writer;

    GamesClientConfig config_;
    bool debugLog_ = false;
    bool activated_ = false;
    bool signedIn_ = false;
    std::vector<SignInDone> signingIn_;
    std::map<std::string, std::string> titles_;
    std::vector<Toast> toasts_;  // the first is on screen
    mutable std::optional<Record> record_;
    mutable std::string file_;  // where the record was read from
    std::shared_ptr<Writer> writer_;
};

}  // namespace engine::services
