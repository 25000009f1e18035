#pragma once

#include "platform/render/Painter.h"
#include "platform/render/ViewTransform.h"

namespace engine {

// What a renderer draws with: the painter (output pixels) and the view of the camera it is
// drawn for, to turn its world points into pixels.
class RenderContext final {
public:
    RenderContext(Painter& painter, const ViewTransform& view) : painter_(painter), view_(view) {}

    Painter& painter() const { return painter_; }
    const ViewTransform& view() const { return view_; }
    float pixelsPerUnit() const { return view_.pixelsPerUnit; }
    Vec2 toPixels(Vec2 world) const { return view_.toPixels(world); }
    // The part of the world this camera shows.
    Bounds viewBounds() const { return view_.bounds(); }

private:
    Painter& painter_;
    ViewTransform view_;
};

}  // namespace engine
