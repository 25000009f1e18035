#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Reflect.h"
#include "platform/render/Affine2D.h"
#include "platform/render/OptionalColor.h"
#include "platform/render/Palette.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/SliceBorder.h"

namespace engine {

enum class SpriteShape { Rect, RoundedRect, Circle, Polygon };
enum class SpriteDrawMode { Simple, Sliced, Tiled };

// A picture or a flat vector shape, centred on its entity and turned, scaled and placed by the
// entity's world transform. With `sprite` set it draws that picture ("Sprites/Coin" is
// assets/resources/Sprites/Coin.png; a missing one is a warning and a magenta box); otherwise
// the shape. Shapes fill with `color` (at the top, blending to `gradientColor` at the bottom when
// one is given) and carry the look's dark outline when `outline` is on.
class SpriteRenderer final : public Renderer {
    ENGINE_COMPONENT(SpriteRenderer, Renderer)
public:
    std::string sprite;
    SpriteShape shape = SpriteShape::Rect;
    Vec2 size{1.0f, 1.0f};      // world units (before the entity's scale); circles: the diameters
    float cornerRadius = 0.0f;  // RoundedRect
    std::vector<Vec2> points;   // Polygon, local, any simple outline
    std::optional<Color> gradientColor;
    bool outline = false;
    Color outlineColor = Palette::outline;
    float outlineWidth = Palette::outlineWidth;  // world units, centred on the edge
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;  // pictures: stretched, nine slices or repeated
    SliceBorder border;            // Sliced: the picture's borders in its pixels
    float pixelsPerUnit = 100.0f;  // Sliced and Tiled: the picture's pixels in one world unit
    bool flipX = false;

    static void reflect(Reflect<SpriteRenderer>& r);

    // The picture, decoded on first use; nullptr for a shape or a missing picture.
    ImagePtr image() const;

    Bounds worldBounds() const override;
    void draw(RenderContext& context) const override;

protected:
    void onCreate() override;

private:
    Bounds localBounds() const;
    void localOutline(float pixelsPerLocalUnit, std::vector<Vec2>& out) const;
    void drawShape(RenderContext& context, const Affine2D& transform) const;
    void drawImage(RenderContext& context, const Affine2D& transform, const ImagePtr& image) const;
    void drawMissing(RenderContext& context, const Affine2D& transform) const;

    mutable std::string loadedSprite_;  // the path image_ was loaded for
    mutable ImagePtr image_;
};

}  // namespace engine
