#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/GameManager.h"
#include "platform/services/DesktopAds.h"
#include "platform/ui/UIButton.h"
#include "services/AdsButton.h"
#include "services/AdsManager.h"
#include "support/TestWorld.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::services::AdsSdk;
using engine::services::DesktopAds;
using testing_support::TestWorld;

namespace {

// How often each event of a button was heard.
struct Heard {
    // Brace lists in the tests follow this order: {1, 1, 0, 0} is one click and one watched video.
    int clicks = 0, watched = 0, skipped = 0, failed = 0;
    bool operator==(const Heard&) const = default;
};

// The advertising wrapper as the game starts it (the game manager asks for it on its first
// frame), with the desktop videos in the given mode and watch buttons that record what they hear.
class AdsManagerTest : public ::testing::Test {
protected:
    // The SDK has to be in place before the scene loads, because the wrapper is created during the
    // frames that follow and looks for it then.
    void start(DesktopAds::Mode mode) {
        AdsSdk::set(std::make_unique<DesktopAds>(mode));
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(3);
    }
    // Runs before the fixture's members are destroyed, so the SDK is removed while the world still
    // exists.
    void TearDown() override { AdsSdk::set(nullptr); }

    AdsManager& ads() { return GameManager::GetAds(); }
    // The handlers hold a reference to the caller's counter, so it must outlive every event the
    // button can raise.
    AdsButton& button(Heard& heard) {
        engine::Entity& e = tw.world().createEntity("Watch");
        e.addComponent<engine::UIButton>();
        AdsButton& b = e.addComponent<AdsButton>();
        b.OnClick.subscribe([&heard] { ++heard.clicks; });
        b.OnAdsWatched.subscribe([&heard] { ++heard.watched; });
        b.OnAdsSkipped.subscribe([&heard] { ++heard.skipped; });
        b.OnAdsFailedToShow.subscribe([&heard] { ++heard.failed; });
        return b;
    }
    // What the wrapper itself raised.
    void listen() {
        // Clicks are not counted here, so raised.clicks stays 0 in every expectation.
        ads().RewardedVideoAdsWatched.subscribe([this] { ++raised.watched; });
        ads().RewardedVideoAdsSkipped.subscribe([this] { ++raised.skipped; });
        ads().RewardedVideoAdsFailedToShow.subscribe([this] { ++raised.failed; });
    }

    TestWorld tw;
    Heard raised;
};

TEST_F(AdsManagerTest, StartingTheGameStartsTheServiceAndAsksForTheRewardedPlacement) {
    start(DesktopAds::Mode::Ready);
    DesktopAds& sdk = *DesktopAds::active();
    EXPECT_TRUE(sdk.isInitialized()) << "the game manager created the wrapper at start";
    EXPECT_EQ(sdk.gameId(), ads().gameId);
    EXPECT_FALSE(sdk.testMode());
    EXPECT_EQ(ads().rewardedVideoID, "Rewarded_Android");
    EXPECT_TRUE(sdk.isReady("Rewarded_Android"));
}

TEST_F(AdsManagerTest, PressingWatchWithNoVideoReadyOnlySaysSo) {
    start(DesktopAds::Mode::None);
    listen();
    Heard heard;
    AdsButton& watch = button(heard);
    tw.frame();  // the button's first frame
    LogCapture log;
    watch.OnButtonPressed();
    // Waiting longer than a video lasts gives an outcome time to arrive, so the zeros below mean
    // that none came.
    tw.runSeconds(DesktopAds::kVideoSeconds + 1.0);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Rewarded video is not ready at the moment! Please try again later!"));
    EXPECT_EQ(heard, (Heard{1, 0, 0, 0})) << "the click, and nothing else";
    EXPECT_EQ(raised, Heard{});
}

TEST_F(AdsManagerTest, OneWatchedVideoReachesEveryButtonOnce) {
    start(DesktopAds::Mode::Ready);
    listen();
    Heard first, second;
    AdsButton& watch = button(first);
    button(second);
    tw.frame();
    watch.OnButtonPressed();
    // No frame runs between the press and this check: the video has to start within the call
    // itself.
    ASSERT_TRUE(DesktopAds::active()->isShowing());
    tw.runSeconds(DesktopAds::kVideoSeconds + 1.0);
    EXPECT_EQ(raised, (Heard{0, 1, 0, 0}));
    EXPECT_EQ(first, (Heard{1, 1, 0, 0}));
    EXPECT_EQ(second, (Heard{0, 1, 0, 0})) << "the outcome is a broadcast";
}

TEST_F(AdsManagerTest, AButtonGoneWithItsSceneIsNotCalled) {
    start(DesktopAds::Mode::Ready);
    Heard gone, kept;
    AdsButton& watch = button(kept);
    button(gone).entity().destroy();
    tw.frame();
    watch.OnButtonPressed();
    tw.runSeconds(DesktopAds::kVideoSeconds + 1.0);
    // The surviving button proves that the outcome was broadcast, so the other one's zeros cannot
    // come from a video that never finished.
    EXPECT_EQ(kept.watched, 1);
    EXPECT_EQ(gone, Heard{});
}

TEST_F(AdsManagerTest, TheServicesAnswersBecomeEventsOnlyForTheRewardedPlacement) {
    start(DesktopAds::Mode::Ready);
    listen();
    LogCapture log;
    // The callbacks are called by hand, so no video plays and each result can be checked at once.
    ads().onAdsDidFinish("Interstitial", AdsSdk::ShowResult::Finished);
    ads().onAdsDidFinish("Interstitial", AdsSdk::ShowResult::Skipped);
    EXPECT_EQ(raised, Heard{}) << "another placement changes nothing";

    ads().onAdsDidFinish("Rewarded_Android", AdsSdk::ShowResult::Failed);
    EXPECT_EQ(raised, Heard{}) << "a failed video is neither watched nor skipped";
    EXPECT_TRUE(log.contains(LogLevel::Warning, "The ad did not finish due to an error."));

    ads().onAdsDidFinish("Rewarded_Android", AdsSdk::ShowResult::Skipped);
    // The counts add up from here on: the skip gives {0, 0, 1, 0}, and the finish after it {0, 1,
    // 1, 0}.
    EXPECT_EQ(raised, (Heard{0, 0, 1, 0}));
    ads().onAdsDidFinish("Rewarded_Android", AdsSdk::ShowResult::Finished);
    EXPECT_EQ(raised, (Heard{0, 1, 1, 0}));

    std::string loaded;
    // Joining the names with a separator exposes a wrong placement as well as a repeated event.
    ads().RewaredVideoAdsLoaded.subscribe([&](const std::string& p) { loaded += p + ";"; });
    ads().onAdsReady("Interstitial");
    ads().onAdsReady("Rewarded_Android");
    EXPECT_EQ(loaded, "Rewarded_Android;");
}

}  // namespace
