/*
 * Opens the end-of-level offer and menu in several window sizes and measures their laid-out boxes
 * in pixels. The fixture sets the window size before loading the main menu, and each test brings a
 * screen up, lets time pass and hands its root entity to one shared check. That check walks the
 * active entities and compares texts and buttons with the window and with one another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/GameManager.h"
#include "platform/render/FontCache.h"
#include "platform/render/Screen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UiLayout.h"
#include "support/TestWorld.h"
#include "ui/UiManager.h"

using testing_support::TestWorld;

namespace {

struct WindowSize {
    int w, h;
};

// The end-of-level screens laid out in a window of each size a player may have: every text and
// button that shows lies on the screen, texts fit their boxes at a readable size, and no two
// buttons that show overlap.
class EndOfLevelLayoutTest : public ::testing::TestWithParam<WindowSize> {
protected:
    EndOfLevelLayoutTest() {
        engine::Screen::setSize(GetParam().w, GetParam().h);
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(3);
    }
    // The screen size is static and would otherwise carry over to later tests.
    ~EndOfLevelLayoutTest() override { engine::Screen::setSize(1280, 720); }

    void expectOnScreenAndReadable(const engine::Entity& root) {
        const engine::Vec2 out = engine::UiLayout::outputSize();
        std::vector<engine::Rect> buttons;
        std::vector<std::string> names;
        visit(root, [&](const engine::Entity& e) {
            const auto placement = engine::UiLayout::place(e, out);
            // ASSERT_TRUE returns from the lambda only, so an entity without a placement is
            // reported and the walk goes on.
            ASSERT_TRUE(placement) << e.path();
            const engine::Rect box = placement->pixelBox();
            if (const auto* text = e.getComponent<engine::UIText>(); text && !text->text.empty()) {
                const float size = text->effectiveFontSize() * placement->pixelsPerUnit();
                EXPECT_GE(size, 13.0f) << e.path() << " is too small to read";
                const std::string lines = text->layoutText(*placement);
                int count = 0;
                for (std::string_view line : engine::FontCache::lines(lines)) {
                    ++count;
                    // Width is checked line by line after wrapping, with one pixel of slack for
                    // rounding.
                    EXPECT_LE(engine::FontCache::lineWidth(line, size, text->effectiveBold()), box.w + 1.0f)
                        << e.path() << ": \"" << line << "\" is wider than its box";
                }
                // Height has a quarter to spare: lines totalling 50 pixels still pass in a box 40
                // high.
                EXPECT_LE(count * engine::FontCache::lineHeight(size, text->effectiveBold()), box.h * 1.25f)
                    << e.path() << ": " << count << " lines do not fit its box";
                expectInside(box, out, e.path());
            }
            if (e.getComponent<engine::UIButton>()) {
                expectInside(box, out, e.path());
                // Comparing with the buttons already visited covers each pair once. Touching edges
                // count as apart: a box ending at x = 100 and one starting there do not overlap.
                for (std::size_t i = 0; i < buttons.size(); ++i) {
                    const engine::Rect& o = buttons[i];
                    const bool apart =
                        box.x + box.w <= o.x || o.x + o.w <= box.x || box.y + box.h <= o.y || o.y + o.h <= box.y;
                    EXPECT_TRUE(apart) << e.path() << " overlaps " << names[i];
                }
                buttons.push_back(box);
                names.push_back(e.path());
            }
        });
        // Guards against an empty pass: a hidden root would visit nothing and fail no other check.
        EXPECT_FALSE(buttons.empty());
    }

    static void expectInside(const engine::Rect& box, engine::Vec2 out, const std::string& what) {
        EXPECT_GE(box.x, -0.5f) << what;
        EXPECT_GE(box.y, -0.5f) << what;
        EXPECT_LE(box.x + box.w, out.x + 0.5f) << what;
        EXPECT_LE(box.y + box.h, out.y + 0.5f) << what;
    }

    template <class F>
    static void visit(const engine::Entity& e, const F& f) {
        // An inactive entity ends the walk for its whole branch, so hidden popups are not
        // measured.
        if (!e.activeInHierarchy()) return;
        f(e);
        for (const auto& child : e.children()) visit(*child, f);
    }

    UiManager& ui() { return UiManager::Instance(); }
    TestWorld tw;
};

TEST_P(EndOfLevelLayoutTest, TheOfferFitsTheWindow) {
    AdsPopup& offer = *ui().adsPopup;
    offer.showWinAds();
    tw.runSeconds(0.5);
    expectOnScreenAndReadable(offer.entity());
    // The revive offer, as after a defeat in battle.
    offer.winMode = false;
    offer.winPopup->setActive(false);
    offer.losePopup->setActive(true);
    tw.frame();
    expectOnScreenAndReadable(offer.entity());
}

TEST_P(EndOfLevelLayoutTest, TheMenuFitsTheWindowOnceItHasSlidIn) {
    EndgameMenu& menu = *ui().endgameMenu;
    for (bool victory : {true, false}) {
        SCOPED_TRACE(victory ? "victory" : "defeat");
        menu.Show(victory, false);
        // Gives the slide time to finish, since boxes measured midway could lie off the screen.
        tw.runSeconds(0.8);
        expectOnScreenAndReadable(menu.entity());
        menu.Hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, EndOfLevelLayoutTest,
                         ::testing::Values(WindowSize{800, 600}, WindowSize{1280, 720}, WindowSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<WindowSize>& p) {
                             // Gives test names such as 800x600, using only letters and digits as
                             // GoogleTest requires.
                             return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

}  // namespace
