#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/UISelectable.h"
#include "platform/ui/UIText.h"

namespace engine {

// One line of text entry (a player name, a code). A click focuses it: typed text (the window's
// text input, so any keyboard layout and the phone's on-screen keyboard work) is added at the
// end, Backspace takes the last character away, and Enter, Escape or a press anywhere else ends
// the edit. Each change raises onValueChanged with the new text; the end of an edit raises
// onEndEdit. It shows `text` in its textComponent (the first UIText below it unless set), or
// `placeholder` dimmed while the text is empty and it is not being edited, with a blinking caret
// while it is. characterLimit counts characters, not bytes; 0 is no limit.
class UIInputField final : public UISelectable {
    ENGINE_COMPONENT(UIInputField, UISelectable)
public:
    std::string text;
    std::string placeholder;
    Ref<UIText> textComponent;
    int characterLimit = 0;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    static void reflect(Reflect<UIInputField>& r);

    bool isFocused() const;
    // Focuses it as a click would (ending any other field's edit).
    void activate();
    // Ends the edit, if it is being edited (onEndEdit).
    void deactivate();
    void setText(std::string value);
    void setTextWithoutNotify(std::string value);

    // What the event system hands it while it is focused.
    void insertText(std::string_view typed);
    void backspace();

    static std::size_t characterCount(std::string_view utf8);

protected:
    void onPointerClick() override { activate(); }
    void refresh() override;
    void onDisable() override;

private:
    UIText* display() const;
};

}  // namespace engine
