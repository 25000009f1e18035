#pragma once

#include <memory>

#include "platform/render/RenderBackend.h"
#include "platform/render/Surface.h"
#include "platform/render/TextureCache.h"

struct SDL_Texture;

namespace engine {

// Draws through an SDL_Renderer: the window's (given, not owned), or a software renderer over a
// picture in memory (owned), which needs no display at all. Keeps a texture for every picture and
// every line of text it drew (see TextureCache).
class SdlBackend final : public RenderBackend {
public:
    explicit SdlBackend(SDL_Renderer* renderer);
    // A software renderer over a new picture of this size; nullptr (and an error line) on failure.
    static std::unique_ptr<SdlBackend> overSurface(int width, int height);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }

    Vec2 outputSize() const override;
    void clear(Color color) override;
    void drawTriangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                       const ImagePtr& image) override;
    void drawTextLine(std::string_view line, float pixelSize, bool bold, Vec2 topLeft, Color color) override;
    void present() override;
    void endFrame() override;

    SurfacePtr readPixels() const override;

private:
    SdlBackend(SDL_Renderer* renderer, SDL_Surface* ownedTarget);
    SDL_Texture* textureFor(const ImagePtr& image);
    const TextureCache<SDL_Texture*>::Text* textTexture(std::string_view line, float pixelSize, bool bold);

    SDL_Renderer* renderer_;
    SDL_Surface* ownedTarget_ = nullptr;  // set when this back end owns renderer and picture
    TextureCache<SDL_Texture*> textures_;
};

}  // namespace engine
