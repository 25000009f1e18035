/*
 * Runs a rewarded desktop video over a scene with one button and checks who receives the pointer
 * during and after it. The fixture loads the scene, then initializes and loads the ad, and needs a
 * frame to pass before the ad is ready to show. Tests inject input, step frames and read the
 * outcome from the listener's record, the button's click count and the ad service's state. The
 * countdown text is tested on its own, without a world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/engine/Time.h"
#include "platform/services/DesktopAds.h"
#include "platform/ui/AdsOverlay.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiLayout.h"

using namespace ui_test;
using engine::AdsOverlay;
using engine::Input;
using engine::services::AdsSdk;
using engine::services::DesktopAds;
using testing_support::TestWorld;

namespace {

class FinishListener final : public AdsSdk::Listener {
public:
    void onAdsReady(const std::string&) override {}
    void onAdsDidError(const std::string&) override {}
    void onAdsDidStart(const std::string&) override {}
    void onAdsDidFinish(const std::string& placementId, AdsSdk::ShowResult result) override {
        // Placement and result share one string, such as "Rewarded Skipped", so comparing the
        // whole vector also proves that the callback came exactly once.
        finished.push_back(placementId + " " + AdsSdk::resultName(result));
    }
    std::vector<std::string> finished;
};

// A button in the middle of the screen, under a running rewarded video.
class AdsOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tw.loadSceneJson(canvasScene(buttonJson("Revive", {300, 80}))));
        ads().initialize("desktop-test-id", true, &listener);
        ads().load("Rewarded");
        tw.frame();
        ASSERT_TRUE(ads().isReady("Rewarded"));
    }
    // The time scale is static and outlives the world, so a test that pauses the game would
    // otherwise leave later tests paused.
    void TearDown() override { engine::Time::setTimeScale(1.0f); }
    DesktopAds& ads() { return *DesktopAds::active(); }
    void showVideo() {
        ads().show("Rewarded");
        tw.frame();
        ASSERT_TRUE(AdsOverlay::showing());
    }
    Vec2 skipButton() { return AdsOverlay::skipButtonRect(engine::UiLayout::outputSize()).center(); }

    TestWorld tw;
    FinishListener listener;
};

TEST_F(AdsOverlayTest, TheVideoSwallowsAClickMeantForAButtonUnderIt) {
    ClickCounter revive(component<engine::UIButton>(tw, "UI/Revive"));
    showVideo();
    // This is the centre of a 1280x720 screen, inside Revive, which covers x 490 to 790 and y 320
    // to 400.
    Input::injectPointerDown({640, 360});
    tw.frame();
    EXPECT_TRUE(engine::EventSystem::isPointerOverUI());
    EXPECT_TRUE(engine::EventSystem::pressTakenByUI());
    // The press counts as taken by the UI although no widget holds it, which is how the game is
    // kept from reacting to it too.
    EXPECT_EQ(engine::EventSystem::pressedWidget(), nullptr);
    Input::injectPointerUp({640, 360});
    tw.frames(2);
    EXPECT_EQ(revive.clicks, 0);
    EXPECT_TRUE(ads().isShowing());
}

TEST_F(AdsOverlayTest, SkipEndsTheVideoAsSkippedEvenWhileTheGameIsPaused) {
    engine::Time::setTimeScale(0.0f);
    showVideo();
    clickAt(tw, skipButton());
    EXPECT_FALSE(ads().isShowing());
    EXPECT_EQ(listener.finished, std::vector<std::string>{"Rewarded Skipped"});
    EXPECT_FALSE(AdsOverlay::showing());
}

TEST_F(AdsOverlayTest, AScriptedClickReachesTheSkipButton) {
    showVideo();
    Input::injectClick(AdsOverlay::kSkipPath);
    tw.frames(3);
    EXPECT_EQ(listener.finished, std::vector<std::string>{"Rewarded Skipped"});
}

TEST_F(AdsOverlayTest, APressOnSkipReleasedElsewhereDoesNotSkip) {
    showVideo();
    // Both halves of a click must land on the button: first the release is elsewhere, then the
    // press is.
    pressAndRelease(tw, skipButton(), {100, 100});
    pressAndRelease(tw, {100, 100}, skipButton());
    EXPECT_TRUE(ads().isShowing());
    EXPECT_TRUE(listener.finished.empty());
}

TEST_F(AdsOverlayTest, APressHeldFromBeforeTheVideoClicksNothingAfterIt) {
    ClickCounter revive(component<engine::UIButton>(tw, "UI/Revive"));
    // The press reaches Revive before the video exists, and the release comes at the same spot
    // once the video covers it.
    Input::injectPointerDown({640, 360});
    tw.frame();
    showVideo();
    Input::injectPointerUp({640, 360});
    tw.frame();
    EXPECT_EQ(revive.clicks, 0);
}

TEST_F(AdsOverlayTest, ButtonsWorkAgainOnceTheVideoIsOver) {
    ClickCounter revive(component<engine::UIButton>(tw, "UI/Revive"));
    engine::Time::setTimeScale(0.0f);
    showVideo();
    // Scaled time stands still here, so the video can reach its end only by counting real time.
    tw.runSeconds(DesktopAds::kVideoSeconds + 0.1);
    EXPECT_EQ(listener.finished, std::vector<std::string>{"Rewarded Finished"});
    clickAt(tw, {640, 360});
    EXPECT_EQ(revive.clicks, 1);
}

TEST(AdsOverlayCountdownTest, ShowsWholeSecondsLeftRoundedUp) {
    struct Case {
        double left;
        const char* text;
    };
    // 4.99 rounds up to 5 while an exact 4.0 stays 4, and a negative remainder is shown as 0.
    const Case cases[] = {{5.0, "Reward in 5 s"},  {4.99, "Reward in 5 s"}, {4.0, "Reward in 4 s"},
                          {0.01, "Reward in 1 s"}, {0.0, "Reward in 0 s"},  {-0.5, "Reward in 0 s"}};
    for (const Case& c : cases) EXPECT_EQ(AdsOverlay::countdownText(c.left), c.text) << c.left;
}

}  // namespace
