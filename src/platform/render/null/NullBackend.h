#pragma once

#include "platform/render/RenderBackend.h"

namespace engine {

// The headless back end: no display, nothing drawn. It keeps the size of the frame the cameras
// see, so views, bounds and view checks come out as on a window of that size.
class NullBackend final : public RenderBackend {
public:
    NullBackend(int width, int height) { setOutputSize(width, height); }

    void setOutputSize(int width, int height);
    Vec2 outputSize() const override { return size_; }
    void clear(Color) override {}
    void drawTriangles(std::span<const SDL_Vertex>, std::span<const int>, const ImagePtr&) override {}
    void drawTextLine(std::string_view, float, bool, Vec2, Color) override {}

private:
    Vec2 size_;
};

}  // namespace engine
