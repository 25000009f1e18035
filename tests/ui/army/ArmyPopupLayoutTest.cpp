#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/PlayerData.h"
#include "platform/render/FontCache.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UiLayout.h"
#include "ui/army/ArmyScreenFixture.h"

using army_screen::ArmyScreenTest;

namespace {

// A window size in pixels, one per test case.
struct Output {
    int width;
    int height;
};

// The popup at the window sizes players use, with the longest contents the game can give it
// (level 6 names, four-digit stats, big gold, the largest army limit and an army one short of it,
// so that the training below fills it: "100/100"): every text fits its box, every
// widget is on the screen, no two buttons overlap, and the buttons answer clicks.
class ArmyPopupLayoutTest : public ArmyScreenTest, public ::testing::WithParamInterface<Output> {
protected:
    void SetUp() override {
        tw.world().system<engine::RenderSystem>()->setHeadlessSize(GetParam().width, GetParam().height);
        savePlayer(99999, PlayerData::kMostArmyLimit);
        saveUpgrade(ArmyType::Swordman, 5, 3);
        saveUpgrade(ArmyType::Archer, 5, 2);  // the next card locked
        saveTrained(ArmyType::Swordman, PlayerData::kMostArmyLimit - 62);
        saveTrained(ArmyType::Archer, 61);
    }
    void TearDown() override { tw.world().system<engine::RenderSystem>()->setHeadlessSize(1280, 720); }

    engine::Vec2 output() const {
        return {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    }
    // A missing placement is recorded as a failure and an empty box is returned, so the test can
    // go on. ASSERT_TRUE is not possible in a function that returns a value.
    engine::Rect box(const engine::Entity& e) {
        const auto placement = engine::UiLayout::place(e, output());
        EXPECT_TRUE(placement) << e.path();
        return placement ? placement->pixelBox() : engine::Rect{};
    }
    // Where the text's letters are: its measured size placed in its box by its alignment.
    static engine::Rect inkRect(const engine::UIText& text, const engine::Rect& box, engine::Vec2 size) {
        // Centred unless the alignment says otherwise. In a box at x 100 that is 200 wide, a text
        // 80 wide starts at 160 when centred, at 100 when left and at 220 when right.
        float x = box.x + (box.w - size.x) * 0.5f;
        if (text.alignment == engine::TextAlign::Left) x = box.x;
        if (text.alignment == engine::TextAlign::Right) x = box.x + box.w - size.x;
        float y = box.y + (box.h - size.y) * 0.5f;
        if (text.verticalAlignment == engine::TextVerticalAlign::Top) y = box.y;
        if (text.verticalAlignment == engine::TextVerticalAlign::Bottom) y = box.y + box.h - size.y;
        return {x, y, size.x, size.y};
    }
    static bool overlap(const engine::Rect& a, const engine::Rect& b) {
        // A pixel of the letters' line spacing may touch; letters themselves may not.
        const float slack = 2.0f;
        // Two boxes overlap only if they share more than 2 pixels in both directions. Spans 0 to
        // 50 and 49 to 99 share 1 and pass; with the second starting at 47 they share 3 and count
        // as overlapping.
        return a.x + a.w - slack > b.x && b.x + b.w - slack > a.x && a.y + a.h - slack > b.y && b.y + b.h - slack > a.y;
    }
    bool onScreen(const engine::Rect& r) const {
        // Half a pixel of tolerance for boxes that end on the window's edge but come out
        // fractional after scaling.
        const float slack = 0.5f;
        return r.x >= -slack && r.y >= -slack && r.x + r.w <= output().x + slack && r.y + r.h <= output().y + slack;
    }
};

TEST_P(ArmyPopupLayoutTest, EveryTextFitsAndEveryButtonIsOnTheScreenApartFromTheOthers) {
    start();
    // Punches change the scale and with it the measured boxes, so measuring earlier would give
    // sizes that depend on the moment.
    tw.runSeconds(1.2);  // the opening punches settle
    const engine::Entity& root = popup().entity();

    struct Drawn {
        std::string what;
        engine::Rect ink;
    };
    std::vector<Drawn> drawn;
    for (engine::UIText* text : root.getComponentsInChildren<engine::UIText>()) {
        SCOPED_TRACE(text->entity().path() + " \"" + text->text + "\"");
        const auto placement = engine::UiLayout::place(text->entity(), output());
        ASSERT_TRUE(placement);
        const engine::Rect r = placement->pixelBox();
        EXPECT_TRUE(onScreen(r));
        // The font size is in layout units. Multiplied by the pixels per unit it gives the height
        // on this window, so the limit of 12 below is about what the player sees and bites first
        // on the smallest window.
        const float pixels = text->effectiveFontSize() * placement->pixelsPerUnit();
        const engine::Vec2 size =
            engine::FontCache::measure(text->layoutText(*placement), pixels, text->effectiveBold());
        EXPECT_LE(size.x, r.w + 1.0f) << "too wide";
        EXPECT_LE(size.y, r.h + 1.0f) << "too tall";
        EXPECT_GE(pixels, 12.0f) << "readable";
        drawn.push_back({text->entity().path(), inkRect(*text, r, size)});
    }
    // Starting at i + 1 compares each pair once and never a text with itself.
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_FALSE(overlap(drawn[i].ink, drawn[j].ink)) << drawn[i].what << " is written over " << drawn[j].what;

    std::vector<engine::UIButton*> buttons = root.getComponentsInChildren<engine::UIButton>();
    // The exact count guards the loops below: a button missing from the popup would otherwise pass
    // unnoticed, since there would be nothing to measure.
    ASSERT_EQ(buttons.size(), 2u /* close, add slot */ + 2 /* train */ + 1 /* unlock */ + 1 /* health */)
        << "the swordsman's unlock and the archer's last enhancement; the archer's next card is locked";
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(buttons[i]->entity().path());
        const engine::Rect a = box(buttons[i]->entity());
        EXPECT_TRUE(onScreen(a));
        EXPECT_GE(a.w, 24.0f) << "big enough to hit";
        EXPECT_GE(a.h, 18.0f);
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            const engine::Rect b = box(buttons[j]->entity());
            // Stricter than for texts: buttons may share an edge but not a single pixel beyond it,
            // as a click there would be ambiguous.
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << "overlaps " << buttons[j]->entity().path();
        }
    }

    // The player's clicks land: one training, then the close button.
    click(army_screen::trainButton(ArmyType::Archer));
    EXPECT_EQ(trained(ArmyType::Archer), 62);
    click(army_screen::kCloseButton);
    EXPECT_FALSE(popup().entity().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Windows, ArmyPopupLayoutTest,
                         ::testing::Values(Output{800, 600}, Output{1280, 720}, Output{1920, 1080}),
                         [](const auto& p) {
                             // Gives names such as 800x600, so a failing case tells its window
                             // size.
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

}  // namespace
