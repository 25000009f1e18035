#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "platform/render/FontCache.h"
#include "platform/ui/UIFitToText.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UiLayout.h"

using namespace ui_test;
using testing_support::TestWorld;

namespace {

// A notice's backing that fits its text: a box of 300x70 with a stretched bold text of 30 units.
const char* kNotice = R"({"name": "Notice", "components": [
    {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
     "anchoredPosition": [0, 110], "sizeDelta": [300, 70]},
    {"type": "UIImage", "color": "#000000aa"},
    {"type": "UIFitToText", "text": {"ref": "UI/Notice/Text", "component": "UIText"}, "maxWidth": 1100,
     "padding": [28, 12]}],
  "children": [{"name": "Text", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "UIText", "text": "Hold!", "fontSize": 30, "bold": true}]}]})";

// Whatever the text and the window, its lines fit the box, and the box is no wider than needed
// (up to the most it may be), so a short text gets a small backing and a long one wraps.
TEST(UIFitToTextTest, TheBoxHoldsWhateverTextItIsGiven) {
    const std::string texts[] = {
        "Hold!",
        "Hold anywhere to send your soldiers across!",
        "Hold anywhere to send your soldiers across, one after another, in the rhythm of the traps: "
        "wait for the blades to rest, then let the next one go.",
    };
    for (const auto& size : {std::pair{480, 320}, std::pair{800, 600}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
        TestWorld tw;
        setOutputSize(tw, size.first, size.second);
        ASSERT_TRUE(tw.loadSceneJson(canvasScene(kNotice)));
        auto& text = component<engine::UIText>(tw, "UI/Notice/Text");
        float previousWidth = 0.0f;
        for (const std::string& words : texts) {
            SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second) + " \"" + words + "\"");
            text.text = words;
            tw.frame();
            const auto placement = engine::UiLayout::place(text.entity(), engine::UiLayout::outputSize());
            ASSERT_TRUE(placement);
            const engine::Rect box = placement->pixelBox();
            const float pixels = text.effectiveFontSize() * placement->pixelsPerUnit();
            const engine::Vec2 ink = engine::FontCache::measure(text.layoutText(*placement), pixels, true);
            EXPECT_LE(ink.x, box.w);
            EXPECT_LE(ink.y, box.h);
            const float units = box.w / placement->pixelsPerUnit();
            EXPECT_LE(units, 1100.5f) << "never wider than its most";
            EXPECT_LE(units, ink.x / placement->pixelsPerUnit() + 2 * 28 + 4) << "no wider than the text needs";
            EXPECT_GT(units, previousWidth) << "a longer text, a wider box";
            previousWidth = units;
        }
        EXPECT_GT(engine::FontCache::lines(text.layoutText(*engine::UiLayout::place(text.entity(),
                                                                                    engine::UiLayout::outputSize())))
                      .size(),
                  1u)
            << "the longest text wraps";
    }
}

}  // namespace
