/*
 * Plays the part of an advertising service with a countdown instead of a video. Calls to
 * initialize(), load() and show() change a few flags and post answers, while update() moves time
 * on: it completes a pending initialisation and runs the countdown down. Both ways for a video to
 * end, running out and being skipped, go through endVideo(). Every answer to the listener goes
 * through notify(), so the order of the notify() calls is the order in which the answers are
 * posted.
 */
#include "platform/services/DesktopAds.h"

#include <utility>

#include "platform/engine/Log.h"
#include "platform/services/ServiceCallbacks.h"

namespace engine::services {

namespace {
// Without the margin, 300 frames of 1/60 s could leave a tiny remainder of the 5 seconds and hold
// the video for one more frame.
constexpr double kTimeEpsilon = 1e-6;  // frame times add up with rounding errors
}

// Compares against modeName(), so each spelling is written in one place. An unknown text leaves
// mode as it was.
bool DesktopAds::parseMode(std::string_view text, Mode& mode) {
    for (Mode m : {Mode::Ready, Mode::None, Mode::Fail})
        if (text == modeName(m)) {
            mode = m;
            return true;
        }
    return false;
}

const char* DesktopAds::modeName(Mode mode) {
    switch (mode) {
        case Mode::Ready:
            return "ready";
        case Mode::None:
            return "none";
        case Mode::Fail:
            return "fail";
    }
    return "?";
}

DesktopAds* DesktopAds::active() { return dynamic_cast<DesktopAds*>(&AdsSdk::get()); }

// The call carries its own copy of the listener reference and looks at it only on delivery, so a
// listener destroyed in between is skipped.
void DesktopAds::notify(std::function<void(Listener&)> call) const {
    ServiceCallbacks::post([listener = listener_, call = std::move(call)] {
        if (Listener* l = listener.get()) call(*l);
    });
}

// The error is followed by a Failed finish, so code waiting for the end of the video is not left
// waiting.
void DesktopAds::reportFailure(const std::string& placementId, const std::string& message) const {
    notify([message](Listener& l) { l.onAdsDidError(message); });
    notify([placementId](Listener& l) { l.onAdsDidFinish(placementId, ShowResult::Failed); });
}

void DesktopAds::initialize(const std::string& gameId, bool testMode, Listener* listener) {
    if (initializing_ || initialized_) {
        Log::warning("Advertising: already initialised; the second initialisation is ignored");
        return;
    }
    // Kept before the identifier is checked, because the error about an empty one has to reach
    // this listener. That path sets neither flag, so initialize() may be called again.
    listener_ = ListenerRef(listener);
    if (gameId.empty()) {
        notify([](Listener& l) { l.onAdsDidError("Advertising: no game id was given; the service is not started"); });
        return;
    }
    gameId_ = gameId;
    testMode_ = testMode;
    // Like a real service, it is ready only after a while: here, the next frame.
    initializing_ = true;
}

void DesktopAds::completeInitialization() {
    initializing_ = false;
    initialized_ = true;
    Log::info(std::string("Advertising: desktop videos (") + modeName(mode_) + ")");
    if (mode_ == Mode::None) return;
    // Answers the load() calls that came before the service was ready; later ones are answered in
    // load() itself.
    for (const std::string& placement : requested_) notify([placement](Listener& l) { l.onAdsReady(placement); });
}

void DesktopAds::load(const std::string& placementId) {
    // A placement already asked for gets no second onAdsReady from here.
    if (!requested_.insert(placementId).second) return;
    if (initialized_ && mode_ != Mode::None) notify([placementId](Listener& l) { l.onAdsReady(placementId); });
}

bool DesktopAds::isReady(const std::string&) const { return initialized_ && mode_ != Mode::None && !showing_; }

void DesktopAds::show(const std::string& placementId) {
    if (showing_) {
        // Only an error is sent: a finish here could be taken for the end of the video still
        // running.
        notify([](Listener& l) { l.onAdsDidError("Advertising: a video is already showing"); });
        return;
    }
    if (!initialized_) return reportFailure(placementId, "Advertising: the service is not initialised");
    if (mode_ == Mode::None) return reportFailure(placementId, "Advertising: no video is ready for " + placementId);
    if (mode_ == Mode::Fail) return reportFailure(placementId, "Advertising: the video for " + placementId + " failed");
    showing_ = true;
    placement_ = placementId;
    secondsLeft_ = kVideoSeconds;
    notify([placementId](Listener& l) { l.onAdsDidStart(placementId); });
}

void DesktopAds::update(double unscaledSeconds) {
    if (initializing_) completeInitialization();
    if (!showing_) return;
    secondsLeft_ -= unscaledSeconds;
    if (secondsLeft_ <= kTimeEpsilon) endVideo(ShowResult::Finished);
}

void DesktopAds::skip() {
    if (showing_) endVideo(ShowResult::Skipped);
}

void DesktopAds::endVideo(ShowResult result) {
    // The name is taken out before the field is emptied, as both calls below still need it.
    const std::string placement = std::exchange(placement_, std::string());
    showing_ = false;
    secondsLeft_ = 0.0;
    notify([placement, result](Listener& l) { l.onAdsDidFinish(placement, result); });
    // The next video of the placement is there at once.
    notify([placement](Listener& l) { l.onAdsReady(placement); });
}

}  // namespace engine::services
