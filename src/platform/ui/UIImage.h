#pragma once

#include <optional>
#include <string>

#include "platform/render/OptionalColor.h"
#include "platform/render/RenderBackend.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/UiLook.h"

namespace engine {

enum class UIShape { Rect, RoundedRect, Circle };

// A flat shape or a picture filling its rect: panels, buttons' faces, icons. With `sprite` set
// ("Sprites/Coin" is assets/resources/Sprites/Coin.png; a missing one is a warning and a magenta
// box) it draws the picture tinted by `color`; otherwise the shape (a circle is the ellipse in
// the rect). An outline colour adds an outline of `outlineWidth` reference units on the edge.
class UIImage final : public UIGraphic {
    ENGINE_COMPONENT(UIImage, UIGraphic)
public:
    UIShape shape = UIShape::Rect;
    float cornerRadius = UiLook::buttonCornerRadius;  // RoundedRect, reference units
    std::string sprite;
    std::optional<Color> outlineColor;
    float outlineWidth = UiLook::outlineWidth;

    static void reflect(Reflect<UIImage>& r);

    // The picture, decoded on first use; nullptr for a shape or a missing picture.
    ImagePtr image() const;

    void draw(Painter& painter, const UiPlacement& placement) const override;
    bool hitTest(Vec2 local, const UiPlacement& placement) const override;

private:
    void outlinePoints(const UiPlacement& placement, std::vector<Vec2>& out) const;

    mutable std::string loadedSprite_;  // the path image_ was loaded for
    mutable ImagePtr image_;
};

}  // namespace engine
