#pragma once

#include <SDL_render.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string_view>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "platform/render/Image.h"
#include "platform/render/Surface.h"

namespace engine {

using ImagePtr = std::shared_ptr<const Image>;

// A colour in the 8-bit channels every back end draws with: clamped, then rounded.
inline SDL_Color toSdlColor(Color c) {
    const auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Where a frame is drawn. Everything arrives as triangles in output pixels (y down) or as lines of
// text; the shapes are made into triangles before (see Painter), so every back end draws the same
// thing. Back ends: sdl/ over an SDL_Renderer (a window's, or a software one over a picture for
// screenshots) and null/ for headless runs, which draws nothing.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // The size of the drawing target in pixels.
    virtual Vec2 outputSize() const = 0;
    virtual void clear(Color color) = 0;
    // Triangles given by indices into the vertices; with an image, its texture is mapped by the
    // vertices' texture coordinates (0 to 1) and tinted by their colour.
    virtual void drawTriangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                               const ImagePtr& image) = 0;
    // One line of text, its top-left corner at `topLeft`, in the game's font.
    virtual void drawTextLine(std::string_view line, float pixelSize, bool bold, Vec2 topLeft, Color color) = 0;
    // Shows what was drawn (a window back end); the others keep it.
    virtual void present() {}
    // After a frame: the back end may let go of cached textures it has not used for a while.
    virtual void endFrame() {}
    // What has been drawn so far, as an RGBA picture; nullptr (and an error line) where the back
    // end cannot tell (the headless one draws nothing).
    virtual SurfacePtr readPixels() const { return nullptr; }
};

}  // namespace engine
