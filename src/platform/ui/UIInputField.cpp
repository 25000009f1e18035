/*
 * Edits a UTF-8 string at its end and mirrors it into a UIText. Focus is not stored here: the
 * current UiSystem holds the one focused field, and this class asks it. Typing and Backspace build
 * a new string and pass it to setText, which stores it, refreshes the display and then raises the
 * change event.
 */
#include "platform/ui/UIInputField.h"

#include <cmath>

#include "platform/engine/Entity.h"
#include "platform/engine/Time.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {
constexpr float kPlaceholderAlpha = 0.5f;
constexpr double kCaretBlinkSeconds = 0.53;

// In UTF-8 every byte of a character after its first has the form 10xxxxxx, so counting the other
// bytes counts characters.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

void UIInputField::reflect(Reflect<UIInputField>& r) {
    r.field("text", &UIInputField::text)
        .field("placeholder", &UIInputField::placeholder)
        .field("textComponent", &UIInputField::textComponent)
        .field("characterLimit", &UIInputField::characterLimit);
}

std::size_t UIInputField::characterCount(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8)
        if (!isContinuationByte(c)) ++n;
    return n;
}

bool UIInputField::isFocused() const {
    const UiSystem* ui = UiSystem::current();
    return ui && ui->focusedField() == this;
}

void UIInputField::activate() {
    if (UiSystem* ui = UiSystem::current(); ui && interactable && isActiveAndEnabled()) ui->focus(this);
}

void UIInputField::deactivate() {
    // The focus check keeps this field from ending another field's edit.
    if (UiSystem* ui = UiSystem::current(); ui && isFocused()) ui->focus(nullptr);
}

void UIInputField::setText(std::string value) {
    // An unchanged value raises no event, as when typing into a field already at its limit.
    if (value == text) return;
    setTextWithoutNotify(std::move(value));
    onValueChanged.raise(text);
}

void UIInputField::setTextWithoutNotify(std::string value) {
    text = std::move(value);
    refresh();
}

void UIInputField::insertText(std::string_view typed) {
    std::string next = text;
    for (std::size_t i = 0; i < typed.size();) {
        // Whole characters only, so a limit never leaves half of one.
        std::size_t len = 1;
        while (i + len < typed.size() && isContinuationByte(typed[i + len])) ++len;
        // The limit is checked before each character, so the part that fits is kept: with a limit
        // of 3, "ab" plus a typed "cde" becomes "abc".
        if (characterLimit > 0 && characterCount(next) >= static_cast<std::size_t>(characterLimit)) break;
        next.append(typed.substr(i, len));
        i += len;
    }
    setText(std::move(next));
}

void UIInputField::backspace() {
    if (text.empty()) return;
    std::string next = text;
    // Steps back to the last character's first byte: for "a" followed by a two-byte character, cut
    // goes from 2 to 1 and one whole character is erased.
    std::size_t cut = next.size() - 1;
    while (cut > 0 && isContinuationByte(next[cut])) --cut;
    next.erase(cut);
    setText(std::move(next));
}

UIText* UIInputField::display() const {
    if (UIText* t = textComponent.get()) return t;
    return entity().getComponentInChildren<UIText>(true);
}

// Overwrites the UIText's text and tint on each run, so a value set directly on that component
// does not last.
void UIInputField::refresh() {
    UIText* shown = display();
    if (!shown) return;
    const bool editing = isFocused();
    const bool showPlaceholder = text.empty() && !editing;
    shown->text = showPlaceholder ? placeholder : text;
    shown->setTint(showPlaceholder ? Color(1.0f, 1.0f, 1.0f, kPlaceholderAlpha) : Color::white());
    // The caret shows for the first 0.53 seconds of each 1.06 second cycle.
    const bool blinkOn = std::fmod(Time::unscaledTime(), 2.0 * kCaretBlinkSeconds) < kCaretBlinkSeconds;
    shown->setCaretVisible(editing && blinkOn);
}

void UIInputField::onDisable() {
    // The edit ends before the base class has the event system forget this widget.
    deactivate();
    UISelectable::onDisable();
}

}  // namespace engine
