#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/services/GameReview.h"
#include "platform/ui/EventSystem.h"
#include "support/TestWorld.h"
#include "ui/UiManager.h"

using testing_support::TestWorld;

namespace {

// Counts what the review service is asked; its request fails, as on a desktop.
class CountingReview final : public engine::services::GameReview {
public:
    // The service object is handed over to GameReview, so the counters live in the test and are
    // held here by reference. They must outlive the service.
    explicit CountingReview(int& requests, int& storePages) : requests_(requests), storePages_(storePages) {}
    // Answers at once, inside the call, with no review info. The true passed to done reports a
    // failure, which is what leads the caller to the store page.
    void requestReviewFlow(RequestDone done) override {
        ++requests_;
        done(true, {});
    }
    void launchReviewFlow(const engine::services::ReviewInfo&) override {}
    void openStorePage() override { ++storePages_; }

private:
    int& requests_;
    int& storePages_;
};

TEST(RatePopupTest, RateAsksForAReviewAndLaterOnlyCloses) {
    int requests = 0, storePages = 0;
    engine::services::GameReview::set(std::make_unique<CountingReview>(requests, storePages));
    {
        TestWorld tw;
        // With both tutorials recorded as watched, the cards stay folded and cannot cover the
        // popup's buttons.
        tw.data().write("player.dat", R"({"watchedTutorial": [0, 1]})");
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(3);
        UiManager& ui = UiManager::Instance();
        EXPECT_FALSE(ui.ratePopup->entity().activeSelf()) << "it starts hidden";

        ui.ShowRatePopup();
        engine::Input::injectClick("UI/RatePopup/RatePopup/Buttons/CloseButton");
        tw.frames(3);
        EXPECT_FALSE(ui.ratePopup->entity().activeSelf());
        // Checked before the rate button is used, so the count of 1 further down belongs to that
        // second click alone.
        EXPECT_EQ(requests, 0) << "later asks for nothing";

        ui.ShowRatePopup();
        engine::Input::injectClick("UI/RatePopup/RatePopup/Buttons/RateButton");
        tw.frames(3);
        EXPECT_FALSE(ui.ratePopup->entity().activeSelf());
        EXPECT_EQ(requests, 1);
        EXPECT_EQ(storePages, 1) << "a failed request opens the store page instead";
    }
    engine::services::GameReview::set(nullptr);
}

TEST(EventSystemInitialTest, AScenesWithoutADispatcherGetsOneFromItsTemplate) {
    TestWorld tw;
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [{"name": "Guard", "components": [{"type": "EventSystemInitial"}]}]})"));
    engine::LogCapture log;
    tw.frames(2);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Ok let create event system here: Guard"));
    ASSERT_NE(engine::EventSystem::current(), nullptr);
    EXPECT_EQ(engine::EventSystem::current()->entity().parent(), tw.world().activeScene().find("Guard")) << "under the guard";

    // A scene that has one keeps it alone.
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [{"name": "Events", "components": [{"type": "EventSystem"}]},
                                                  {"name": "Guard", "components": [{"type": "EventSystemInitial"}]}]})"));
    // A second capture starts empty, so the message logged for the first scene cannot be mistaken
    // for one from this scene.
    engine::LogCapture quiet;
    tw.frames(2);
    EXPECT_FALSE(quiet.containsPart(engine::LogLevel::Info, "Ok let create event system here"));
    EXPECT_TRUE(tw.world().activeScene().find("Guard")->children().empty());
}

}  // namespace
