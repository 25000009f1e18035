/*
 * Types into a text field and checks its text, the label that shows it and the events it raises. A
 * click at the middle gives the field focus, text arrives as SDL text events through the world,
 * and keys are injected into Input; frames are run after each so that the field can react. The
 * fixture records the two events in the order they come, so tests can check that nothing was
 * raised twice or without need.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIInputField.h"
#include "platform/ui/UIText.h"

using namespace ui_test;
using engine::Input;
using engine::UIInputField;
using engine::UIText;
using testing_support::TestWorld;

namespace {

// A name field in the middle (pixels 440..840 by 330..390) and empty space around it.
class UIInputFieldTest : public ::testing::Test {
public:  // the cases below leave the field through lambdas
    // The scene does not tell the field which text component to use, so the tests also rely on it
    // finding the one on its child. The subscriptions are made after loading, so both lists start
    // empty.
    void SetUp() override {
        ASSERT_TRUE(tw.loadSceneJson(canvasScene(R"({"name": "Name", "components": [
            {"type": "RectTransform", "sizeDelta": [400, 60]},
            {"type": "UIImage", "color": "uiInputBackground"},
            {"type": "UIInputField", "placeholder": "Your name", "characterLimit": 8}],
          "children": [{"name": "Text", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, 0]},
            {"type": "UIText", "color": "uiTextDark", "alignment": "Left"}]}]})")));
        field().onValueChanged.subscribe([this](const std::string& t) { changes.push_back(t); });
        field().onEndEdit.subscribe([this](const std::string& t) { ends.push_back(t); });
    }
    UIInputField& field() { return component<UIInputField>(tw, "UI/Name"); }
    UIText& shown() { return component<UIText>(tw, "UI/Name/Text"); }
    // The window's text input: what a keyboard (or a phone's) typed.
    void type(const char* text) {
        // One event carries one piece of text, as from a keyboard or an input method. The event's
        // buffer has a fixed size, and SDL_strlcpy cuts longer text to fit and ends it with a
        // zero.
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        tw.world().handleEvent(e);
        tw.frame();
    }
    // Press and release are both injected before the frames run, so this is a tap. A test that
    // must look at the key while it is down injects the two halves itself.
    void key(SDL_Keycode k) {
        Input::injectKeyDown(k);
        Input::injectKeyUp(k);
        tw.frames(2);
    }

    // Before the world: a field still focused at shutdown ends its edit as its entity goes.
    std::vector<std::string> changes;
    std::vector<std::string> ends;
    TestWorld tw;
};

TEST_F(UIInputFieldTest, AClickFocusesItAndTypedTextGoesIn) {
    // Text sent without focus is dropped, not kept for later: it is missing from the list of
    // changes at the end as well.
    type("ignored");  // not focused yet
    EXPECT_EQ(field().text, "");
    clickAt(tw, {640, 360});
    ASSERT_TRUE(field().isFocused());
    EXPECT_EQ(engine::EventSystem::focusedField(), &field());
    type("Al");
    type("ice");
    EXPECT_EQ(field().text, "Alice");
    EXPECT_EQ(shown().text, "Alice");
    EXPECT_EQ(changes, (std::vector<std::string>{"Al", "Alice"}));
}

// The ë is two bytes in UTF-8, and one backspace must remove both or leave a broken string. Of the
// four backspaces three find a character, which with the typing makes four changes, the last one
// being the empty string.
TEST_F(UIInputFieldTest, BackspaceTakesAWholeCharacter) {
    clickAt(tw, {640, 360});
    type("Zoë");
    key(SDLK_BACKSPACE);
    EXPECT_EQ(field().text, "Zo");
    key(SDLK_BACKSPACE);
    key(SDLK_BACKSPACE);
    key(SDLK_BACKSPACE);  // nothing left to take: no change raised
    EXPECT_EQ(field().text, "");
    EXPECT_EQ(changes, (std::vector<std::string>{"Zoë", "Zo", "Z", ""}));
}

// The limit is 8. The first eight characters, up to the i, take 11 bytes because Æ and both ø need
// two each, so a count of bytes would have cut earlier. Text that is too long is shortened, not
// refused.
TEST_F(UIInputFieldTest, TheCharacterLimitCountsCharactersNotBytes) {
    clickAt(tw, {640, 360});
    type("Ærøskøbing by");
    EXPECT_EQ(field().text, "Ærøskøbi");
    EXPECT_EQ(UIInputField::characterCount(field().text), 8u);
}

TEST_F(UIInputFieldTest, EachWayOfLeavingEndsTheEditOnce) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and are handed the fixture.
        // They reach it through the base class type, which protected members would not allow.
        void (*leave)(UIInputFieldTest&);
    };
    const Case cases[] = {
        {"Enter", [](UIInputFieldTest& t) { t.key(SDLK_RETURN); }},
        {"Escape", [](UIInputFieldTest& t) { t.key(SDLK_ESCAPE); }},
        {"a press elsewhere",
         [](UIInputFieldTest& t) {
             clickAt(t.tw, {100, 100});
         }},
        {"deactivate()", [](UIInputFieldTest& t) { t.field().deactivate(); }},
        {"its entity hidden", [](UIInputFieldTest& t) { find(t.tw, "UI/Name").setActive(false); }},
    };
    for (const Case& c : cases) {
        // Undoes what an earlier case may have left, a hidden entity or old text, so the cases
        // work in any order. The text is reset silently and the list of ended edits cleared, so
        // just this case's edit is counted.
        find(tw, "UI/Name").setActive(true);
        field().setTextWithoutNotify("");
        ends.clear();
        clickAt(tw, {640, 360});
        type("Bo");
        c.leave(*this);
        // Some ways of leaving run no frame of their own, and this one would also bring out a
        // second end of the same edit.
        tw.frame();
        EXPECT_FALSE(field().isFocused()) << c.name;
        EXPECT_EQ(ends, std::vector<std::string>{"Bo"}) << c.name;
        type("x");
        EXPECT_EQ(field().text, "Bo") << c.name;
    }
}

// The key is kept down while backPressed is read, since it reports on the current frame. The field
// uses up the first press to end its edit. The release in between makes the second press a new
// one, which then counts as back.
TEST_F(UIInputFieldTest, EscapeWhileTypingIsNotAlsoTheMenusBack) {
    clickAt(tw, {640, 360});
    Input::injectKeyDown(SDLK_ESCAPE);
    tw.frame();
    EXPECT_FALSE(Input::backPressed());
    Input::injectKeyUp(SDLK_ESCAPE);
    tw.frame();
    Input::injectKeyDown(SDLK_ESCAPE);  // not editing any more: back goes to the game
    tw.frame();
    EXPECT_TRUE(Input::backPressed());
}

// Three stages are followed: the placeholder with an alpha below 1, an empty label as soon as the
// field has focus though nothing is typed yet, and the typed text at full alpha.
TEST_F(UIInputFieldTest, ThePlaceholderShowsDimmedOnlyWhileEmptyAndNotEdited) {
    tw.frame();
    EXPECT_EQ(shown().text, "Your name");
    EXPECT_LT(shown().tint().a, 1.0f);
    clickAt(tw, {640, 360});
    EXPECT_EQ(shown().text, "");
    type("Kim");
    key(SDLK_RETURN);
    EXPECT_EQ(shown().text, "Kim");
    EXPECT_EQ(shown().tint().a, 1.0f);
}

TEST_F(UIInputFieldTest, ANonInteractableFieldTakesNoFocus) {
    field().interactable = false;
    clickAt(tw, {640, 360});
    EXPECT_FALSE(field().isFocused());
}

}  // namespace
