#pragma once

#include <memory>
#include <string>

namespace engine::services {

// Shared between a listener and what a service keeps of it; flips to dead with the listener.
struct LifeToken {
    bool alive = true;
};

// The advertising service for rewarded videos: initialise it with the app's identifier at the
// service and a listener, ask whether a placement has a video ready, show it, and hear how it
// went. Every listener call arrives on the main thread from the frame (the services pump),
// never from inside the call that caused it.
class AdsSdk {
public:
    enum class ShowResult { Finished, Skipped, Failed };

    // Hears the service. A listener that is destroyed is simply no longer called.
    class Listener {
    public:
        Listener() = default;
        Listener(const Listener&) : Listener() {}  // a copy is another listener
        Listener& operator=(const Listener&) { return *this; }
        virtual ~Listener() { token_->alive = false; }

        virtual void onAdsReady(const std::string& placementId) = 0;
        virtual void onAdsDidError(const std::string& message) = 0;
        virtual void onAdsDidStart(const std::string& placementId) = 0;
        virtual void onAdsDidFinish(const std::string& placementId, ShowResult result) = 0;

        std::shared_ptr<const LifeToken> listenerToken() const { return token_; }

    private:
        std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
    };

    // What a service keeps of its listener: it reads as empty once the listener is gone.
    class ListenerRef final {
    public:
        ListenerRef() = default;
        explicit ListenerRef(Listener* listener)
            : listener_(listener), token_(listener ? listener->listenerToken() : nullptr) {}
        Listener* get() const { return token_ && token_->alive ? listener_ : nullptr; }

    private:
        Listener* listener_ = nullptr;
        std::shared_ptr<const LifeToken> token_;
    };

    virtual ~AdsSdk() = default;

    // gameId: the app's identifier at the advertising service (a build setting).
    virtual void initialize(const std::string& gameId, bool testMode, Listener* listener) = 0;
    virtual bool isInitialized() const = 0;
    // Asks for a video of the placement; onAdsReady tells when there is one.
    virtual void load(const std::string& placementId) = 0;
    virtual bool isReady(const std::string& placementId) const = 0;
    // Plays a video; onAdsDidStart, then onAdsDidFinish with the outcome.
    virtual void show(const std::string& placementId) = 0;
    // Called by the services pump once a frame with the real time that passed.
    virtual void update(double /*unscaledSeconds*/) {}

    static AdsSdk& get();
    // Replaces the service (tests, other platforms). nullptr restores the desktop version.
    static void set(std::unique_ptr<AdsSdk> service);

    static const char* resultName(ShowResult result);
};

}  // namespace engine::services
