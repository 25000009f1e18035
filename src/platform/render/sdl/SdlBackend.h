#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/RenderBackend.h"
#include "platform/render/Surface.h"

struct SDL_Texture;

namespace engine {

// Draws through an SDL_Renderer: the window's (given, not owned), or a software renderer over a
// picture in memory (owned), which needs no display at all. Keeps a texture for every picture and
// every line of text it drew; text textures unused for a few seconds are let go.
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

    // What has been drawn so far, as an RGBA picture; nullptr (and an error line) on failure.
    SurfacePtr readPixels() const;

private:
    struct ImageTexture {
        std::weak_ptr<const Image> image;  // the texture stands for this picture only while it lives
        SDL_Texture* texture = nullptr;
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };

    SdlBackend(SDL_Renderer* renderer, SDL_Surface* ownedTarget);
    SDL_Texture* textureFor(const ImagePtr& image);
    const TextTexture* textTexture(std::string_view line, float pixelSize, bool bold);
    void forgetUnusedText();

    SDL_Renderer* renderer_;
    SDL_Surface* ownedTarget_ = nullptr;  // set when this back end owns renderer and picture
    std::unordered_map<const Image*, ImageTexture> images_;
    std::unordered_map<std::string, TextTexture> texts_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
