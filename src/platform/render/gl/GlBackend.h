#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderBackend.h"
#include "platform/render/TextureCache.h"

struct SDL_Window;

namespace engine {

class GlxContext;
struct GlFunctions;

// Draws a window through an OpenGL context of its own (GlxContext): the same triangles and lines
// of text as the SDL back end, with the same blending (alpha over, alpha added the same way) and
// the same nearest-pixel sampling, so a frame looks as SDL's OpenGL renderer draws it.
// Triangles are gathered until the picture changes, then drawn in one call. Where the driver
// cannot wait for the display's refresh, presents are spaced to the display's rate.
class GlBackend final : public RenderBackend {
public:
    // On the thread where `context` is current: its shader and the blank texture of untextured
    // triangles. nullptr (and why in `problem`) when the driver refuses them. The back end lets go
    // of the context before it returns (see takeOver).
    static std::unique_ptr<GlBackend> prepare(std::unique_ptr<GlxContext> context, SDL_Window* window,
                                              std::string& problem);
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    // On the thread that draws, before anything else; false when the context cannot move there.
    bool takeOver();

    Vec2 outputSize() const override;
    void clear(Color color) override;
    void drawTriangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                       const ImagePtr& image) override;
    void drawTextLine(std::string_view line, float pixelSize, bool bold, Vec2 topLeft, Color color) override;
    void present() override;
    void endFrame() override;
    SurfacePtr readPixels() const override;

    const std::string& rendererName() const;

private:
    GlBackend(std::unique_ptr<GlxContext> context, SDL_Window* window);
    bool build(std::string& problem);
    unsigned textureFor(const ImagePtr& image);
    // Sends the gathered triangles.
    void flush() const;
    void add(std::span<const SDL_Vertex> vertices, std::span<const int> indices, unsigned texture);
    void fitViewport();

    std::unique_ptr<GlxContext> context_;
    const GlFunctions& gl_;
    SDL_Window* window_;
    unsigned program_ = 0;
    int viewSizeUniform_ = -1;
    unsigned blank_ = 0;  // one white pixel, for triangles without a picture
    int width_ = 0, height_ = 0;
    TextureCache<unsigned> textures_;
    mutable std::vector<SDL_Vertex> vertices_;
    mutable std::vector<int> indices_;
    mutable unsigned batchTexture_ = 0;
    // Without vsync, frames are kept to the display's rate rather than drawn as fast as the driver
    // can (which only burns the battery).
    bool paced_ = false;
    std::chrono::steady_clock::duration frameInterval_{};
    std::chrono::steady_clock::time_point nextFrame_{};
};

}  // namespace engine
