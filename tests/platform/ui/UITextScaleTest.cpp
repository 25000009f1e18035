#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "platform/render/FontCache.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UiLayout.h"

using namespace ui_test;
using testing_support::TestWorld;

namespace {

// A tutorial card of 320x120 with a wrapped text of 22 units, as the menus unfold them.
const char* kCard = R"({"name": "Card", "components": [
    {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [320, 120]},
    {"type": "UIImage", "color": "#2e3440"}],
  "children": [{"name": "Text", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -10]},
    {"type": "UIText", "text": "Click PLAY to lead your army into the next level", "fontSize": 22, "bold": true}]}]})";

// A card squashed across or along while it unfolds keeps its text as it reads at full size: the
// text shrinks with it (by the smaller of its scales), in no more lines (a smaller font's widths
// are not quite in proportion, so a line may take one word more) and within the card, instead of
// breaking one word a line at its full size and spilling out of a narrow card.
TEST(UITextScaleTest, ASquashedWidgetKeepsItsTextsLinesAndFitsThem) {
    TestWorld tw;
    setOutputSize(tw, 1280, 720);
    ASSERT_TRUE(tw.loadSceneJson(canvasScene(kCard)));
    auto& text = component<engine::UIText>(tw, "UI/Card/Text");
    engine::Entity& card = *text.entity().parent();
    const auto layout = [&] {
        const auto placement = engine::UiLayout::place(text.entity(), engine::UiLayout::outputSize());
        EXPECT_TRUE(placement);
        return placement ? text.layoutText(*placement) : std::string();
    };
    tw.frame();
    const std::string lines = layout();
    ASSERT_GT(engine::FontCache::lines(lines).size(), 1u) << "the text wraps in the card";

    for (const engine::Vec3 scale : {engine::Vec3{0.25f, 1, 1}, engine::Vec3{0.6f, 1, 1}, engine::Vec3{1, 0.4f, 1},
                                     engine::Vec3{0.5f, 0.5f, 1}}) {
        SCOPED_TRACE("scale " + std::to_string(scale.x) + " x " + std::to_string(scale.y));
        card.setLocalScale(scale);
        tw.frame();
        const std::string squashed = layout();
        EXPECT_LE(engine::FontCache::lines(squashed).size(), engine::FontCache::lines(lines).size()) << squashed;
        const auto placement = engine::UiLayout::place(text.entity(), engine::UiLayout::outputSize());
        ASSERT_TRUE(placement);
        const float size = text.effectiveFontSize() * std::min(scale.x, scale.y) *
                           (placement->pixelsPerUnit() / scale.y);
        const engine::Vec2 ink = engine::FontCache::measure(squashed, size, true);
        EXPECT_LE(ink.x, placement->pixelBox().w + 1.0f) << "the lines fit the squashed card";
    }
}

}  // namespace
