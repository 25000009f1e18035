#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Canvas::reflect(Reflect<Canvas>& r) {
    r.field("referenceResolution", &Canvas::referenceResolution)
        .field("scaleMode", &Canvas::scaleMode)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("letterbox", &Canvas::letterbox)
        .field("letterboxColor", &Canvas::letterboxColor)
        .field("sortingOrder", &Canvas::sortingOrder);
}

Vec2 Canvas::reference() const {
    // A reference size of zero or less would divide by zero: treat it as the default.
    return referenceResolution.x > 0.0f && referenceResolution.y > 0.0f ? referenceResolution : Vec2{1280.0f, 720.0f};
}

float Canvas::scaleFactor(Vec2 outputSize) const {
    const Vec2 reference = this->reference();
    const float byWidth = outputSize.x / reference.x;
    const float byHeight = outputSize.y / reference.y;
    switch (scaleMode) {
        case CanvasScaleMode::ConstantPixelSize:
            return 1.0f;
        case CanvasScaleMode::MatchWidthOrHeight: {
            // Averaged on a log scale, so that doubling one side and halving the other cancel out.
            const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            return std::exp2(std::log2(byWidth) * (1.0f - t) + std::log2(byHeight) * t);
        }
        case CanvasScaleMode::Fit:
        default:
            return std::min(byWidth, byHeight);
    }
}

CanvasSpace Canvas::space(Vec2 outputSize) const {
    CanvasSpace s;
    s.scale = std::max(scaleFactor(outputSize), 1e-4f);
    if (letterbox) {
        s.size = reference();
        s.bottomLeft = {(outputSize.x - s.size.x * s.scale) * 0.5f, (outputSize.y + s.size.y * s.scale) * 0.5f};
    } else {
        s.size = outputSize / s.scale;
        s.bottomLeft = {0.0f, outputSize.y};
    }
    return s;
}

}  // namespace engine
