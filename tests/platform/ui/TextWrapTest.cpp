#include <gtest/gtest.h>

#include "platform/ui/TextWrap.h"

namespace {

// Every character 10 pixels wide, so the expected breaks can be read off the text.
float tenEach(std::string_view line) { return 10.0f * static_cast<float>(line.size()); }

TEST(TextWrapTest, BreaksAtSpacesToFitTheWidth) {
    struct Case {
        const char* text;
        float width;
        const char* lines;
    };
    const Case cases[] = {
        {"Tap to start", 200, "Tap to start"},
        {"Tap to start", 60, "Tap to\nstart"},
        {"Tap to start", 30, "Tap\nto\nstart"},
        {"Unbreakable word", 50, "Unbreakable\nword"},  // too wide alone: kept whole
        {"Line one\nand two", 200, "Line one\nand two"},
        {"Level complete\nGold earned", 90, "Level\ncomplete\nGold\nearned"},
        {"", 100, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::TextWrap::wrap(c.text, c.width, tenEach), c.lines) << c.text;
}

}  // namespace
