/*
 * Turns the engine's drawing calls into SDL renderer calls, for a window's renderer or for a
 * software renderer over a picture in memory. Triangles and text lines both take their textures
 * from one cache, which calls back into this class to create them. The renderer's draw blend mode
 * is state the methods share: it rests at blending, and a method that changes it puts it back.
 * Textures belong to the renderer, so they have to go before it does.
 */
#include "platform/render/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/render/FontCache.h"

namespace engine {

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

SdlBackend::SdlBackend(SDL_Renderer* renderer) : SdlBackend(renderer, nullptr) {}

// The cache gets the function that destroys a texture, so textures are released only through it. A
// null ownedTarget means that the renderer belongs to the caller.
SdlBackend::SdlBackend(SDL_Renderer* renderer, SDL_Surface* ownedTarget)
    : renderer_(renderer), ownedTarget_(ownedTarget), textures_([](SDL_Texture* texture) { SDL_DestroyTexture(texture); }) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The constructor taking the picture is private, so this is the way to get an instance that owns
// its renderer.
std::unique_ptr<SdlBackend> SdlBackend::overSurface(int width, int height) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) {
        Log::error(std::string("Cannot make a picture to draw on: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer) {
        Log::error(std::string("Cannot draw on a picture: ") + SDL_GetError());
        // No instance exists yet to own the picture, so it has to be freed here.
        SDL_FreeSurface(target);
        return nullptr;
    }
    return std::unique_ptr<SdlBackend>(new SdlBackend(renderer, target));
}

SdlBackend::~SdlBackend() {
    textures_.clear();  // before the renderer they belong to
    // The software renderer draws into the picture, so it is destroyed first. A window's renderer
    // is left for its owner to destroy.
    if (ownedTarget_) {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(ownedTarget_);
    }
}

Vec2 SdlBackend::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlBackend::clear(Color color) {
    const SDL_Color c = toSdlColor(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlBackend::drawTriangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                               const ImagePtr& image) {
    if (vertices.empty() || indices.empty()) return;
    SDL_Texture* texture = image ? textureFor(image) : nullptr;
    // Without this check a failed texture would make the shape appear as a plain block of its
    // vertex colours.
    if (image && !texture) return;
    // Opaque shapes of plain colour cover what is under them whatever the blend: drawn without
    // blending they come out the same, and SDL's software renderer fills them directly instead
    // of blending them through a picture of their bounds (several times faster on large shapes).
    const bool opaque = !texture && std::all_of(vertices.begin(), vertices.end(),
                                                [](const SDL_Vertex& v) { return v.color.a == 255; });
    // A single vertex with alpha 254 keeps blending on for the whole batch, and so does any
    // texture, since its own pixels may be transparent.
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SDL_Texture* SdlBackend::textureFor(const ImagePtr& image) {
    return textures_.forImage(image, [this](const Image& picture) {
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, picture.surface());
        if (!texture) {
            Log::warning("Cannot draw the sprite " + picture.name() + ": " + SDL_GetError());
            return texture;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return texture;
    });
}

// The glyphs are rendered white and SDL multiplies them by the tint, so white 255 times a red of
// 200 gives 200. One cached texture can thus serve every colour, which is why the tint is set anew
// before each draw.
void SdlBackend::drawTextLine(std::string_view line, float pixelSize, bool bold, Vec2 topLeft, Color color) {
    const auto* text = textTexture(line, pixelSize, bold);
    if (!text) return;
    const SDL_Color tint = toSdlColor(color);
    SDL_SetTextureColorMod(text->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(text->texture, tint.a);
    // Whole pixels keep the glyphs as sharp as the font rendered them.
    const SDL_FRect dst{std::round(topLeft.x), std::round(topLeft.y), static_cast<float>(text->width),
                        static_cast<float>(text->height)};
    SDL_RenderCopyF(renderer_, text->texture, nullptr, &dst);
}

// The key holds the line, the font's pixel size and the weight, but not the colour. When nothing
// can be rendered, the entry handed to the cache has no texture.
const TextureCache<SDL_Texture*>::Text* SdlBackend::textTexture(std::string_view line, float pixelSize, bool bold) {
    return textures_.forText(line, FontCache::pixelSize(pixelSize), bold, [&] {
        TextureCache<SDL_Texture*>::Text text;
        SurfacePtr surface = FontCache::renderWhite(line, pixelSize, bold);
        if (!surface) return text;
        text.texture = SDL_CreateTextureFromSurface(renderer_, surface.get());
        text.width = surface->w;
        text.height = surface->h;
        if (text.texture) SDL_SetTextureBlendMode(text.texture, SDL_BLENDMODE_BLEND);
        return text;
    });
}

void SdlBackend::present() { SDL_RenderPresent(renderer_); }

void SdlBackend::endFrame() { textures_.endFrame(); }

SurfacePtr SdlBackend::readPixels() const {
    const Vec2 size = outputSize();
    SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.x), static_cast<int>(size.y), 32,
                                                      SDL_PIXELFORMAT_RGBA32));
    if (!picture) {
        Log::error(std::string("Cannot make the screenshot: ") + SDL_GetError());
        return nullptr;
    }
    // The picture has the same format as the one asked for here, so SDL can write straight into
    // its rows, using its pitch as the row length. The null rectangle means the whole output.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, picture->pixels, picture->pitch) != 0) {
        Log::error(std::string("Cannot read the frame back: ") + SDL_GetError());
        return nullptr;
    }
    return picture;
}

}  // namespace engine
