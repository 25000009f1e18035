#pragma once

#include <string>

#include "platform/engine/Reflect.h"
#include "platform/render/Painter.h"
#include "platform/render/Renderer.h"

namespace engine {

// Text in the world (labels over figures, floating numbers), in the game's font. Anchored at its
// entity's position: `alignment` says which side of each line is there, and the block of lines is
// centred on it vertically. Its size follows the entity's scale; it does not rotate.
class TextRenderer final : public Renderer {
    ENGINE_COMPONENT(TextRenderer, Renderer)
public:
    std::string text;
    float fontSize = 0.5f;  // world units (the font's size, about a line's height)
    bool bold = false;
    TextAlign alignment = TextAlign::Center;

    static void reflect(Reflect<TextRenderer>& r) {
        r.field("text", &TextRenderer::text)
            .field("fontSize", &TextRenderer::fontSize)
            .field("bold", &TextRenderer::bold)
            .field("alignment", &TextRenderer::alignment);
    }

    Bounds worldBounds() const override;
    void draw(RenderContext& context) const override;

private:
    float worldFontSize() const;
};

}  // namespace engine
