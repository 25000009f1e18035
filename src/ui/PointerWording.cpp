/*
 * Puts "Tap" or "Click" in place of the marker word and writes the label only when its line
 * changes.
 */
#include "ui/PointerWording.h"

#include "platform/engine/Entity.h"
#include "platform/input/Input.h"
#include "platform/ui/UIText.h"

std::string PointerWording::wordingFor(bool touch) const {
    std::string line = text;
    // An empty word would match at every position and the loop would never end.
    if (word.empty()) return line;
    const std::string verb = touch ? "Tap" : "Click";
    // Continues after the inserted verb, so the replacement itself is not searched.
    for (std::size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + verb.size()))
        line.replace(at, word.size(), verb);
    return line;
}

void PointerWording::apply() {
    engine::UIText* label = getComponent<engine::UIText>();
    if (!label) return;
    const std::string line = wordingFor(engine::Input::pointerIsTouch());
    if (label->text != line) label->text = line;
}
