#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/services/AdsSdk.h"

namespace engine::services {

// The advertising service on the desktop: a rewarded "video" is a countdown the game draws as
// an overlay over whatever is behind it. show() starts it; it ends Finished when the countdown
// has run out, in real time (the game behind it may well be paused), or Skipped when the viewer
// uses the skip control (skip()). What it answers is set from the command line (--ads):
//   ready  videos are ready once the service is initialised, and play to the end
//   none   no video is ever ready
//   fail   videos are ready, but showing one fails
// The overlay reads isShowing(), secondsLeft() and placement(); its skip button calls skip().
class DesktopAds final : public AdsSdk {
public:
    enum class Mode { Ready, None, Fail };
    static constexpr double kVideoSeconds = 5.0;

    // "ready", "none" or "fail".
    static bool parseMode(std::string_view text, Mode& mode);
    static const char* modeName(Mode mode);
    // The desktop service when it is the one in use (the overlay asks); nullptr otherwise.
    static DesktopAds* active();

    explicit DesktopAds(Mode mode = Mode::Ready) : mode_(mode) {}

    void initialize(const std::string& gameId, bool testMode, Listener* listener) override;
    bool isInitialized() const override { return initialized_; }
    void load(const std::string& placementId) override;
    bool isReady(const std::string& placementId) const override;
    void show(const std::string& placementId) override;
    void update(double unscaledSeconds) override;

    // The running video.
    bool isShowing() const { return showing_; }
    double secondsLeft() const { return showing_ ? secondsLeft_ : 0.0; }
    double duration() const { return kVideoSeconds; }
    const std::string& placement() const { return placement_; }  // of the running video, or ""
    // The viewer's skip control: ends the running video as Skipped.
    void skip();

    Mode mode() const { return mode_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }

private:
    void endVideo(ShowResult result);
    void completeInitialization();
    // Posts a call of the listener for the next delivery; nothing if the listener is gone by then.
    void notify(std::function<void(Listener&)> call) const;
    void reportFailure(const std::string& placementId, const std::string& message) const;

    Mode mode_;
    std::string gameId_;
    bool testMode_ = false;
    ListenerRef listener_;
    bool initializing_ = false;
    bool initialized_ = false;
    std::set<std::string> requested_;  // placements asked for with load()
    bool showing_ = false;
    std::string placement_;
    double secondsLeft_ = 0.0;
};

}  // namespace engine::services
