#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"

// Writes a line that tells the player to press something with the word for the pointer they
// have: `word` in `text` becomes "Click" where the game is played with a mouse and "Tap" on a
// touch screen (whichever pressed last; before any press, what the platform has). The UIText on
// the same entity shows the result.
class PointerWording final : public engine::Component {
    ENGINE_COMPONENT(PointerWording, engine::Component)
public:
    std::string text;
    std::string word = "{Tap}";

    static void reflect(engine::Reflect<PointerWording>& r) {
        r.field("text", &PointerWording::text).field("word", &PointerWording::word);
    }

    // The line for a pointer: touch or mouse.
    std::string wordingFor(bool touch) const;

protected:
    void onEnable() override { apply(); }
    void onFrame() override { apply(); }

private:
    void apply();
};
