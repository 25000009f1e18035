/*
 * Tests the achievement banner from two sides. Its path is checked through bannerRect alone, with
 * no world running, by giving it a screen size and a time. Its queue is checked through the
 * desktop service in a TestWorld: sign in, unlock twice, then let time run until both toasts are
 * over.
 */
#include <gtest/gtest.h>

#include "platform/services/DesktopGamesService.h"
#include "platform/services/GamesService.h"
#include "platform/ui/AchievementToast.h"
#include "support/TestWorld.h"

using engine::AchievementToast;
using engine::services::DesktopGamesService;
using engine::services::GamesService;
using testing_support::TestWorld;

namespace {

TEST(AchievementToastTest, TheBannerSlidesUpStaysAndSlidesAwayInsideTheScreen) {
    constexpr double kTotal = DesktopGamesService::kToastSeconds;
    for (const engine::Vec2 out : {engine::Vec2{800, 600}, engine::Vec2{1280, 720}, engine::Vec2{1920, 1080}}) {
        const engine::Rect hidden = AchievementToast::bannerRect(out, 0.0, kTotal);
        EXPECT_GE(hidden.y, out.y) << "it starts below the screen";
        const engine::Rect shown = AchievementToast::bannerRect(out, kTotal / 2, kTotal);
        EXPECT_LT(shown.y + shown.h, out.y);
        EXPECT_GE(shown.x, 0.0f);
        EXPECT_LE(shown.x + shown.w, out.x);
        // Y grows downwards here, so on a 720 high screen the banner's top must lie below 576.
        EXPECT_GT(shown.y, out.y * 0.8f) << "it keeps to the bottom of the screen, clear of the screens' titles";
        const engine::Rect gone = AchievementToast::bannerRect(out, kTotal, kTotal);
        EXPECT_GE(gone.y, out.y) << "and leaves the way it came";
    }
}

TEST(AchievementToastTest, EachFirstUnlockIsShownInTurn) {
    TestWorld tw;
    auto& service = dynamic_cast<DesktopGamesService&>(GamesService::get());
    service.authenticate([](engine::services::SignInStatus) {});
    tw.frame();
    service.setAchievementTitle("a", "First");
    service.unlockAchievement("a", {});
    service.unlockAchievement("b", {});
    ASSERT_TRUE(AchievementToast::showing());
    EXPECT_EQ(service.currentToast()->title, "First");
    // The extra 0.05 s steps just past the end of the first toast, so that the second is the
    // current one.
    tw.runSeconds(DesktopGamesService::kToastSeconds + 0.05);
    ASSERT_TRUE(service.currentToast());
    EXPECT_EQ(service.currentToast()->title, "b") << "without a title, the identifier";
    tw.runSeconds(DesktopGamesService::kToastSeconds + 0.05);
    EXPECT_FALSE(AchievementToast::showing());
    // The service is reached through a static accessor and not through tw, so the test clears it
    // itself.
    GamesService::set(nullptr);
}

}  // namespace
