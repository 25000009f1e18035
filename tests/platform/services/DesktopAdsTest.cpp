#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineModules.h"
#include "platform/engine/Time.h"
#include "platform/services/DesktopAds.h"
#include "platform/services/ServiceCallbacks.h"
#include "support/TestWorld.h"

using engine::services::AdsSdk;
using engine::services::DesktopAds;
using testing_support::TestWorld;
using Lines = std::vector<std::string>;

namespace {

// Writes each callback down as one line of text, so that a single comparison covers which calls
// came, with what arguments and in what order.
class RecordingListener final : public AdsSdk::Listener {
public:
    void onAdsReady(const std::string& placementId) override { calls.push_back("ready " + placementId); }
    void onAdsDidError(const std::string& message) override { calls.push_back("error " + message); }
    void onAdsDidStart(const std::string& placementId) override { calls.push_back("start " + placementId); }
    void onAdsDidFinish(const std::string& placementId, AdsSdk::ShowResult result) override {
        calls.push_back("finish " + placementId + " " + AdsSdk::resultName(result));
    }
    // Hands over the lines and leaves the list empty, so each check sees only what arrived since
    // the last one.
    Lines take() { return std::exchange(calls, {}); }

    // Open to the tests, which can look at the list here without emptying it as take() would.
    Lines calls;
};

class DesktopAdsTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the service is gone before the world and
    // the listener it was given.
    void TearDown() override { AdsSdk::set(nullptr); }

    // A desktop service in this mode, initialised, with its first frame behind it.
    DesktopAds& start(DesktopAds::Mode mode) {
        // Replaces whatever service was there, the world's own or that of an earlier case;
        // references to the old one must not be used afterwards.
        AdsSdk::set(std::make_unique<DesktopAds>(mode));
        DesktopAds& ads = *DesktopAds::active();
        ads.initialize("desktop-test-id", true, &listener);
        ads.load("Rewarded");
        // Initialising is completed by a frame, and the answer to load() arrives in it too. Tests
        // that are not about these lines take() them away first.
        tw.frame();
        return ads;
    }

    TestWorld tw;
    RecordingListener listener;
};

TEST_F(DesktopAdsTest, TheWorldsServiceIsTheDesktopOneInReadyMode) {
    ASSERT_NE(DesktopAds::active(), nullptr);
    EXPECT_EQ(DesktopAds::active()->mode(), DesktopAds::Mode::Ready);
    EXPECT_FALSE(DesktopAds::active()->isInitialized());
}

TEST_F(DesktopAdsTest, EachModeAnswersAsTheCommandLineAsked) {
    struct Case {
        DesktopAds::Mode mode;
        bool ready;
        Lines afterInit;
        Lines afterShow;
    };
    // A refused or failed show reports twice, first the error and then a finish with Failed, so a
    // caller waiting for the finish is released in each mode.
    const Case cases[] = {
        {DesktopAds::Mode::Ready, true, {"ready Rewarded"}, {"start Rewarded"}},
        {DesktopAds::Mode::None,
         false,
         {},
         {"error Advertising: no video is ready for Rewarded", "finish Rewarded Failed"}},
        {DesktopAds::Mode::Fail,
         true,
         {"ready Rewarded"},
         {"error Advertising: the video for Rewarded failed", "finish Rewarded Failed"}},
    };
    // The Ready case leaves its video running when the next case replaces the service; the empty
    // list expected after None's start also shows that nothing from the old video comes through.
    for (const Case& c : cases) {
        const char* mode = DesktopAds::modeName(c.mode);
        DesktopAds& ads = start(c.mode);
        EXPECT_TRUE(ads.isInitialized()) << mode;
        EXPECT_EQ(ads.isReady("Rewarded"), c.ready) << mode;
        EXPECT_EQ(listener.take(), c.afterInit) << mode;
        ads.show("Rewarded");
        tw.frame();
        EXPECT_EQ(listener.take(), c.afterShow) << mode;
        EXPECT_EQ(ads.isShowing(), c.mode == DesktopAds::Mode::Ready) << mode;
    }
}

TEST_F(DesktopAdsTest, NotReadyBeforeTheFirstFrameAfterInitialising) {
    AdsSdk::set(std::make_unique<DesktopAds>(DesktopAds::Mode::Ready));
    DesktopAds& ads = *DesktopAds::active();
    ads.initialize("desktop-test-id", false, &listener);
    EXPECT_FALSE(ads.isReady("Rewarded"));
    // Judged when it is called, not when the answer is delivered: the frame below completes the
    // initialising, yet the show is still refused. As nothing was loaded, no ready line comes
    // either.
    ads.show("Rewarded");
    tw.frame();
    EXPECT_EQ(listener.take(), (Lines{"error Advertising: the service is not initialised", "finish Rewarded Failed"}));
    EXPECT_TRUE(ads.isReady("Rewarded"));
    EXPECT_EQ(ads.gameId(), "desktop-test-id");
}

TEST_F(DesktopAdsTest, AVideoFinishesAfterItsCountdownInRealTimeWhileTheGameIsPaused) {
    DesktopAds& ads = start(DesktopAds::Mode::Ready);
    listener.take();
    // Game time stands still from here, so the countdown can only move by real time.
    engine::Time::setTimeScale(0.0f);
    ads.show("Rewarded");
    EXPECT_TRUE(ads.isShowing());
    EXPECT_EQ(ads.placement(), "Rewarded");
    EXPECT_DOUBLE_EQ(ads.secondsLeft(), DesktopAds::kVideoSeconds);
    EXPECT_FALSE(ads.isReady("Rewarded")) << "not while one is showing";

    // The video lasts 5 s: 150 frames of 1/60 s take 2.5 s and leave 2.5 s. The tolerance allows
    // for the rounding of 150 small steps.
    tw.frames(150);  // 2.5 s
    EXPECT_NEAR(ads.secondsLeft(), 2.5, 1e-4);
    EXPECT_EQ(listener.take(), (Lines{"start Rewarded"}));
    // Now 299 frames have passed and 1/60 s is left, so the video must still be showing.
    tw.frames(149);
    EXPECT_TRUE(ads.isShowing());
    EXPECT_TRUE(listener.take().empty());
    tw.frame();  // 300 frames of 1/60 s: 5 s
    EXPECT_FALSE(ads.isShowing());
    EXPECT_EQ(ads.placement(), "");
    // The finish and the next video's ready come in the same frame, in this order.
    EXPECT_EQ(listener.take(), (Lines{"finish Rewarded Finished", "ready Rewarded"}));
    EXPECT_TRUE(ads.isReady("Rewarded")) << "the next video is there";
}

TEST_F(DesktopAdsTest, SkippingEndsTheVideoAsSkipped) {
    DesktopAds& ads = start(DesktopAds::Mode::Ready);
    ads.show("Rewarded");
    tw.frames(60);
    listener.take();
    // One second in, with four still to go. The state changes at once, while the listener hears of
    // it only in the next frame.
    ads.skip();
    EXPECT_FALSE(ads.isShowing());
    EXPECT_EQ(ads.secondsLeft(), 0.0);
    EXPECT_TRUE(listener.take().empty()) << "not from inside skip()";
    tw.frame();
    EXPECT_EQ(listener.take(), (Lines{"finish Rewarded Skipped", "ready Rewarded"}));
    // Far more than the 240 frames the countdown had left, so a countdown still running would show
    // up here as a second finish.
    tw.frames(400);
    EXPECT_TRUE(listener.take().empty()) << "a skipped video does not finish as well";
}

TEST_F(DesktopAdsTest, CallbacksNeverArriveFromInsideTheCallThatCausedThem) {
    struct Case {
        DesktopAds::Mode mode;
        bool initialised;  // its first frame has passed
    };
    for (const Case& c : {Case{DesktopAds::Mode::Ready, true}, Case{DesktopAds::Mode::Fail, true},
                          Case{DesktopAds::Mode::None, true}, Case{DesktopAds::Mode::Ready, false}}) {
        AdsSdk::set(std::make_unique<DesktopAds>(c.mode));
        DesktopAds& ads = *DesktopAds::active();
        ads.initialize("desktop-test-id", false, &listener);
        if (c.initialised) {
            tw.frame();
            listener.take();
            // A load of another placement joins the two shows, so the check for silence below
            // covers this call too.
            ads.load("Other");
        }
        ads.show("Rewarded");
        // The second show meets the state the first one left behind, in Ready mode a video already
        // showing, and that error has to wait for the frame as well.
        ads.show("Rewarded");
        EXPECT_TRUE(listener.calls.empty()) << DesktopAds::modeName(c.mode);
        EXPECT_GT(engine::services::ServiceCallbacks::pendingCount(), 0u) << "they wait for the frame";
        tw.frame();
        EXPECT_FALSE(listener.take().empty());
    }
}

TEST_F(DesktopAdsTest, AShowDuringAVideoIsAnErrorAndLeavesTheVideoRunning) {
    DesktopAds& ads = start(DesktopAds::Mode::Ready);
    ads.show("Rewarded");
    tw.frames(30);
    listener.take();
    ads.show("Other");
    tw.frame();
    // Only the error, with no finish after it as other refused shows have: a finish here would
    // look like the end of the video that is still running.
    EXPECT_EQ(listener.take(), (Lines{"error Advertising: a video is already showing"}));
    EXPECT_EQ(ads.placement(), "Rewarded");
}

TEST_F(DesktopAdsTest, AListenerThatIsGoneIsNotCalled) {
    AdsSdk::set(std::make_unique<DesktopAds>(DesktopAds::Mode::Ready));
    DesktopAds& ads = *DesktopAds::active();
    auto shortLived = std::make_unique<RecordingListener>();
    ads.initialize("desktop-test-id", false, shortLived.get());
    ads.load("Rewarded");
    tw.frame();
    ads.show("Rewarded");
    // Made while the listener is alive; the reference notices its death, and get() gives null from
    // then on.
    const AdsSdk::ListenerRef kept(shortLived.get());
    shortLived.reset();
    // Compared, not printed: GCC's optimiser cannot see that get() is null here and would warn
    // (-Wuse-after-free) about printing the freed listener's address.
    EXPECT_TRUE(kept.get() == nullptr);
    tw.frames(400);  // the start and the finish would have gone to it (ASan would see the call)
    // The video runs to its end without anyone listening.
    EXPECT_FALSE(ads.isShowing());
}

TEST_F(DesktopAdsTest, WithoutAGameIdTheServiceDoesNotStart) {
    AdsSdk::set(std::make_unique<DesktopAds>(DesktopAds::Mode::Ready));
    DesktopAds& ads = *DesktopAds::active();
    ads.initialize("", false, &listener);
    tw.frame();
    EXPECT_EQ(listener.take(), (Lines{"error Advertising: no game id was given; the service is not started"}));
    EXPECT_FALSE(ads.isInitialized());
    EXPECT_FALSE(ads.isReady("Rewarded"));
}

TEST(DesktopAdsModeTest, ModesAreReadFromTheirNames) {
    // The mode is an output that changes only on success: after none was read, the misspelt Ready
    // returns false and leaves None in place. The names are matched with their case.
    DesktopAds::Mode mode = DesktopAds::Mode::Ready;
    EXPECT_TRUE(DesktopAds::parseMode("fail", mode));
    EXPECT_EQ(mode, DesktopAds::Mode::Fail);
    EXPECT_TRUE(DesktopAds::parseMode("none", mode));
    EXPECT_EQ(mode, DesktopAds::Mode::None);
    EXPECT_FALSE(DesktopAds::parseMode("Ready", mode));
    EXPECT_EQ(mode, DesktopAds::Mode::None);
}

TEST(DesktopAdsModeTest, TheWorldsOptionsChooseTheMode) {
    {
        // These tests have no fixture and so no TestWorld; the clock is reset by hand before a
        // world is built.
        engine::Time::reset();
        engine::World world;
        engine::SystemOptions options;
        options.adsMode = "none";
        engine::installServices(world, options);
        ASSERT_NE(DesktopAds::active(), nullptr);
        EXPECT_EQ(DesktopAds::active()->mode(), DesktopAds::Mode::None);
    }
    // Has to exist before the services are installed, because the warning is logged during that
    // call.
    engine::LogCapture log;
    engine::World world;
    engine::SystemOptions options;
    options.adsMode = "sometimes";
    engine::installServices(world, options);
    EXPECT_EQ(DesktopAds::active()->mode(), DesktopAds::Mode::Ready);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                             "Advertising mode \"sometimes\" is none of ready, none, fail; using ready"));
    // No TearDown does this here, so the service is taken out of the global slot before the world
    // goes.
    AdsSdk::set(nullptr);
}

}  // namespace
