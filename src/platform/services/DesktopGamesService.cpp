#include "platform/services/DesktopGamesService.h"

#include <condition_variable>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/engine/DataFolder.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/JsonNumber.h"
#include "platform/engine/Log.h"
#include "platform/services/ServiceCallbacks.h"

namespace engine::services {

namespace {

// Achievement steps stop at the largest int. They are summed as long long, so 2147483640 + 10 does
// not overflow before it is cut to 2147483647.
constexpr long long kMostSteps = std::numeric_limits<int>::max();

// Returns an empty text on success, otherwise the problem. Entries read before a bad one stay in
// out, so the caller has to discard it after a failure.
std::string decodeEvents(const nlohmann::json& j, std::map<std::string, unsigned long long>& out) {
    if (!j.is_object()) return "events: expected an object";
    for (const auto& [id, count] : j.items()) {
        unsigned long long n = 0;
        if (!jsonToInteger(count, n).empty()) return "events: \"" + id + "\" is not a count";
        out[id] = n;
    }
    return {};
}

std::string decodeScores(const nlohmann::json& j, std::map<std::string, long long>& out) {
    if (!j.is_object()) return "leaderboards: expected an object";
    for (const auto& [id, score] : j.items()) {
        long long n = 0;
        if (!jsonToInteger(score, n).empty()) return "leaderboards: \"" + id + "\" is not a score";
        out[id] = n;
    }
    return {};
}

}  // namespace

// Writes the records' latest texts on a thread of its own, so that the flush to the disk (tens of
// milliseconds on a busy disk, a whole second seen with a record of 200 MB) never holds up a
// frame. Only the newest text of a file matters: one not yet written is replaced by the next.
// One writer serves every service alive in the process (a new world's service takes over from
// the last one's while that one may still be writing), and it ends, having written everything,
// with the last of them.
class DesktopGamesService::Writer final {
public:
    static std::shared_ptr<Writer> shared() {
        static std::mutex guard;
        static std::weak_ptr<Writer> current;
        std::lock_guard<std::mutex> lock(guard);
        std::shared_ptr<Writer> writer = current.lock();
        if (!writer) current = writer = std::make_shared<Writer>();
        return writer;
    }

    Writer() = default;
    ~Writer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();  // what is pending is written first
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void post(std::string path, std::string text) {
#ifdef __EMSCRIPTEN__
        // The browser build has no threads: written now (into the page's memory, then IndexedDB).
        writeFileAtomically(path, text);
        return;
#endif
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending_[std::move(path)] = std::move(text);
            // Started by the first change: a run that only reads the record costs no thread.
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        wake_.notify_all();
    }

    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return pending_.empty() && !writing_; });
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !pending_.empty() || stopping_; });
            if (pending_.empty()) return;  // stopping, and everything written
            auto next = pending_.extract(pending_.begin());
            writing_ = true;
            lock.unlock();
            writeFileAtomically(next.key(), next.mapped());  // logs a failure itself; the record in memory stays
            lock.lock();
            writing_ = false;
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::map<std::string, std::string> pending_;  // by file
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

DesktopGamesService::DesktopGamesService() : writer_(Writer::shared()) {}

DesktopGamesService::~DesktopGamesService() = default;

void DesktopGamesService::waitForWrites() const { writer_->wait(); }

std::string DesktopGamesService::filePath() const { return dataFolder() + "/" + kFileName; }

void DesktopGamesService::authenticate(SignInInteractivity, SignInDone done) {
    // The record is read now, while the game starts, rather than at the first report mid-level.
    (void)record();
    if (signedIn_) {
        ServiceCallbacks::post([done = std::move(done)] {
            if (done) done(SignInStatus::Success);
        });
        return;
    }
    // Signed in on the next frame, as an online service answers later too.
    signingIn_.push_back(std::move(done));
}

void DesktopGamesService::setAchievementTitle(const std::string& achievementId, const std::string& title) {
    titles_[achievementId] = title;
}

void DesktopGamesService::update(double unscaledSeconds) {
    if (!toasts_.empty()) {
        // Only the first toast ages; those behind it wait at 0. Time left over is not passed on: a
        // toast at 3.4 s plus a frame of 0.2 s is removed, and the next one still gets its full
        // time.
        toasts_.front().shownFor += unscaledSeconds;
        if (toasts_.front().shownFor >= kToastSeconds) toasts_.erase(toasts_.begin());
    }
    if (signingIn_.empty()) return;
    // Set before the answers are posted, so a callback that sends a report at once is not refused.
    signedIn_ = true;
    debug("Games service: signed in on this computer");
    for (SignInDone& done : signingIn_)
        ServiceCallbacks::post([done = std::move(done)] {
            if (done) done(SignInStatus::Success);
        });
    signingIn_.clear();
}

void DesktopGamesService::answer(const Done& done, bool success) {
    ServiceCallbacks::post([done, success] {
        if (done) done(success);
    });
}

void DesktopGamesService::debug(const std::string& line) const {
    if (debugLog_) Log::info(line);
}

// Returns true when the report was dropped, and has then already answered false, so the caller
// must return without answering again. An empty identifier is refused even when the player is
// signed in.
bool DesktopGamesService::refuse(const char* what, const std::string& id, const Done& done) const {
    if (signedIn_ && !id.empty()) return false;
    Log::warning(std::string("Games service: ") + (id.empty() ? "no identifier" : "not signed in") + "; " + what +
                 " \"" + id + "\" is dropped");
    answer(done, false);
    return true;
}

void DesktopGamesService::incrementEvent(const std::string& eventId, unsigned steps) {
    if (refuse("event", eventId, {})) return;
    // The reference stays valid through remember() and save(), since neither adds or removes
    // events.
    unsigned long long& count = record().events[eventId];
    count += steps;
    remember("event " + eventId + " +" + std::to_string(steps));
    save();
    debug("Games service: event " + eventId + " + " + std::to_string(steps) + " = " + std::to_string(count));
}

void DesktopGamesService::incrementAchievement(const std::string& achievementId, int steps, Done done) {
    if (refuse("achievement", achievementId, done)) return;
    // Steps only ever add up; zero or a negative number is answered with false and leaves no trace
    // in the record.
    if (steps <= 0) {
        Log::warning("Games service: achievement \"" + achievementId + "\" cannot move by " + std::to_string(steps) +
                     " steps");
        answer(done, false);
        return;
    }
    Achievement& a = record().achievements[achievementId];
    a.steps = std::min(kMostSteps, a.steps + steps);
    remember("achievement " + achievementId + " +" + std::to_string(steps));
    save();
    debug("Games service: achievement " + achievementId + " at " + std::to_string(a.steps) + " steps");
    answer(done, true);
}

void DesktopGamesService::unlockAchievement(const std::string& achievementId, Done done) {
    if (refuse("achievement", achievementId, done)) return;
    Achievement& a = record().achievements[achievementId];
    // Unlocking again still answers true, but adds no history line, writes no file and shows no
    // second toast.
    if (!a.unlocked) {
        a.unlocked = true;
        remember("unlock " + achievementId);
        save();
        const auto title = titles_.find(achievementId);
        // The title is looked up now and copied, so one set later does not change a toast already
        // waiting.
        toasts_.push_back({achievementId, title == titles_.end() ? achievementId : title->second, 0.0});
    }
    debug("Games service: achievement " + achievementId + " unlocked");
    answer(done, true);
}

void DesktopGamesService::reportScore(const std::string& leaderboardId, long long score, Done done) {
    if (refuse("score for", leaderboardId, done)) return;
    auto& scores = record().scores;
    const auto it = scores.find(leaderboardId);
    // With a best of 500, a report of 400 or 500 changes nothing and still answers true. The first
    // score of a leaderboard is kept whatever its value, even a negative one.
    if (it == scores.end() || score > it->second) {
        scores[leaderboardId] = score;
        remember("score " + leaderboardId + " " + std::to_string(score));
        save();
    }
    answer(done, true);
}

unsigned long long DesktopGamesService::eventCount(const std::string& eventId) const {
    const auto& events = record().events;
    // Looked up with find(), since the [] operator would add an empty entry that the next save
    // would write out.
    const auto it = events.find(eventId);
    return it == events.end() ? 0 : it->second;
}

long long DesktopGamesService::achievementSteps(const std::string& achievementId) const {
    const auto& achievements = record().achievements;
    const auto it = achievements.find(achievementId);
    return it == achievements.end() ? 0 : it->second.steps;
}

bool DesktopGamesService::isUnlocked(const std::string& achievementId) const {
    const auto& achievements = record().achievements;
    const auto it = achievements.find(achievementId);
    return it != achievements.end() && it->second.unlocked;
}

// An empty result means that no score was reported, which a score of 0 could not tell apart.
std::optional<long long> DesktopGamesService::bestScore(const std::string& leaderboardId) const {
    const auto& scores = record().scores;
    const auto it = scores.find(leaderboardId);
    if (it == scores.end()) return std::nullopt;
    return it->second;
}

const std::vector<std::string>& DesktopGamesService::history() const { return record().history; }

void DesktopGamesService::remember(std::string report) const {
    std::vector<std::string>& history = record().history;
    history.push_back(std::move(report));
    trimHistory(history, kHistoryBytes);
}

// Drops the oldest lines until the rest hold at most `mostBytes`.
void DesktopGamesService::trimHistory(std::vector<std::string>& history, std::size_t mostBytes) {
    std::size_t kept = 0, bytes = 0;
    while (kept < history.size() && bytes + history[history.size() - 1 - kept].size() <= mostBytes)
        bytes += history[history.size() - 1 - kept++].size();
    history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(kept));
}

DesktopGamesService::Record& DesktopGamesService::record() const {
    if (record_) return *record_;
    record_.emplace();
    file_ = filePath();
    // A service of an earlier world may still have a text of this file on its way to the disk.
    writer_->wait();
    std::string text;
    const FileRead read = readFile(file_, FileKind::GamesServiceRecord, text);
    if (read.status == ReadStatus::Missing) return *record_;
    std::string problem = read.problem;
    if (read.ok()) {
        try {
            problem = decode(nlohmann::json::parse(text), *record_);
        } catch (const nlohmann::json::exception&) {  // out_of_range too, for a number such as 1e800
            problem = "not valid JSON";
        }
    }
    if (!problem.empty()) {
        record_.emplace();
        keepBrokenFile(file_, problem);
    }
    return *record_;
}

std::string DesktopGamesService::decode(const nlohmann::json& doc, Record& out) {
    if (!doc.is_object()) return "expected an object";
    if (auto it = doc.find("events"); it != doc.end())
        if (std::string e = decodeEvents(*it, out.events); !e.empty()) return e;
    if (auto it = doc.find("leaderboards"); it != doc.end())
        if (std::string e = decodeScores(*it, out.scores); !e.empty()) return e;
    if (auto it = doc.find("history"); it != doc.end()) {
        if (!it->is_array()) return "history: expected a list";
        for (const auto& line : *it) {
            if (!line.is_string()) return "history: every entry is a line of text";
            out.history.push_back(line.get<std::string>());
        }
        trimHistory(out.history, kHistoryBytes);
    }
    if (auto it = doc.find("achievements"); it != doc.end()) {
        if (!it->is_object()) return "achievements: expected an object";
        for (const auto& [id, a] : it->items()) {
            const auto steps = a.is_object() ? a.find("steps") : a.end();
            const auto unlocked = a.is_object() ? a.find("unlocked") : a.end();
            unsigned long long n = 0;
            if (!a.is_object() || steps == a.end() || !steps->is_number_unsigned() || unlocked == a.end() ||
                !unlocked->is_boolean() || !jsonToInteger(*steps, n).empty())
                return "achievements: \"" + id + "\" is not {\"steps\": n, \"unlocked\": true or false}";
            const long long capped = n > static_cast<unsigned long long>(kMostSteps) ? kMostSteps : static_cast<long long>(n);
            out.achievements[id] = {capped, unlocked->get<bool>()};
        }
    }
    return {};
}

void DesktopGamesService::save() const {
    nlohmann::json doc = {{"events", nlohmann::json::object()},
                          {"achievements", nlohmann::json::object()},
                          {"leaderboards", nlohmann::json::object()}};
    for (const auto& [id, count] : record_->events) doc["events"][id] = count;
    for (const auto& [id, a] : record_->achievements)
        doc["achievements"][id] = {{"steps", a.steps}, {"unlocked", a.unlocked}};
    for (const auto& [id, score] : record_->scores) doc["leaderboards"][id] = score;
    // A file the game could not read back would be moved aside at the next start, totals and all:
    // the oldest reports give way first, and a record whose totals alone are too large (only a
    // hand-made file comes near) is kept in memory and not written.
    const std::size_t most = mostBytesOf(FileKind::GamesServiceRecord);
    std::vector<std::string> history = record_->history;
    std::string text;
    for (std::size_t budget = kHistoryBytes;; budget /= 2) {
        trimHistory(history, budget);
        doc["history"] = history;
        text = doc.dump(2) + "\n";
        if (text.size() <= most) break;
        if (history.empty()) {
            Log::warning("Games service file " + file_ + ": the record is larger than " + sizeText(most) +
                         "; it is not written");
            return;
        }
    }
    writer_->post(file_, std::move(text));
}

void DesktopGamesService::keepBrokenFile(const std::string& path, const std::string& problem) {
    std::string error;
    // An empty name means that the move failed, with the reason in error. Either way the caller
    // carries on with an empty record.
    const std::string aside = moveAside(path, error);
    if (aside.empty()) {
        Log::warning("Games service file " + path + " cannot be read (" + problem + ") and cannot be moved aside (" +
                     error + "); starting empty");
        return;
    }
    Log::warning("Games service file " + path + " cannot be read (" + problem + "); kept it as " + aside +
                 " and starting empty");
}

}  // namespace engine::services
