#include "platform/render/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/render/FontCache.h"

namespace engine {

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

namespace {
constexpr std::uint64_t kTextKeptFrames = 180;  // a text not drawn for ~3 s is let go
constexpr std::uint64_t kSweepEvery = 60;

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::string textKey(std::string_view line, int size, bool bold) {
    std::string key;
    key.reserve(line.size() + 8);
    key += bold ? 'B' : 'R';
    key += std::to_string(size);
    key += ':';
    key += line;
    return key;
}
}  // namespace

SdlBackend::SdlBackend(SDL_Renderer* renderer) : SdlBackend(renderer, nullptr) {}

SdlBackend::SdlBackend(SDL_Renderer* renderer, SDL_Surface* ownedTarget)
    : renderer_(renderer), ownedTarget_(ownedTarget) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

std::unique_ptr<SdlBackend> SdlBackend::overSurface(int width, int height) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) {
        Log::error(std::string("Cannot make a picture to draw on: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer) {
        Log::error(std::string("Cannot draw on a picture: ") + SDL_GetError());
        SDL_FreeSurface(target);
        return nullptr;
    }
    return std::unique_ptr<SdlBackend>(new SdlBackend(renderer, target));
}

SdlBackend::~SdlBackend() {
    for (auto& [key, entry] : images_) SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : texts_) SDL_DestroyTexture(entry.texture);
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
    SDL_SetRenderDrawColor(renderer_, channel(color.r), channel(color.g), channel(color.b), channel(color.a));
    SDL_RenderClear(renderer_);
}

void SdlBackend::drawTriangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                               const ImagePtr& image) {
    if (vertices.empty() || indices.empty()) return;
    SDL_Texture* texture = image ? textureFor(image) : nullptr;
    if (image && !texture) return;
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

SDL_Texture* SdlBackend::textureFor(const ImagePtr& image) {
    auto it = images_.find(image.get());
    if (it != images_.end() && it->second.image.lock() == image) return it->second.texture;
    if (it != images_.end()) {
        SDL_DestroyTexture(it->second.texture);
        images_.erase(it);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, image->surface());
    if (!texture) {
        Log::warning("Cannot draw the sprite " + image->name() + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    images_[image.get()] = {image, texture};
    return texture;
}

void SdlBackend::drawTextLine(std::string_view line, float pixelSize, bool bold, Vec2 topLeft, Color color) {
    const TextTexture* text = textTexture(line, pixelSize, bold);
    if (!text) return;
    SDL_SetTextureColorMod(text->texture, channel(color.r), channel(color.g), channel(color.b));
    SDL_SetTextureAlphaMod(text->texture, channel(color.a));
    // Whole pixels keep the glyphs as sharp as the font rendered them.
    const SDL_FRect dst{std::round(topLeft.x), std::round(topLeft.y), static_cast<float>(text->width),
                        static_cast<float>(text->height)};
    SDL_RenderCopyF(renderer_, text->texture, nullptr, &dst);
}

const SdlBackend::TextTexture* SdlBackend::textTexture(std::string_view line, float pixelSize, bool bold) {
    if (line.empty()) return nullptr;
    const int size = FontCache::pixelSize(pixelSize);
    const std::string key = textKey(line, size, bold);
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = FontCache::font(pixelSize, bold);
    if (!font) return nullptr;
    // Rendered white once; the colour is a tint, so one texture serves every colour.
    const std::string text(line);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    const int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return &(texts_[key] = TextTexture{texture, w, h, frame_});
}

void SdlBackend::present() { SDL_RenderPresent(renderer_); }

void SdlBackend::endFrame() {
    ++frame_;
    if (frame_ % kSweepEvery == 0) forgetUnusedText();
}

void SdlBackend::forgetUnusedText() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.lastUsed + kTextKeptFrames < frame_) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

SurfacePtr SdlBackend::readPixels() const {
    const Vec2 size = outputSize();
    SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.x), static_cast<int>(size.y), 32,
                                                      SDL_PIXELFORMAT_RGBA32));
    if (!picture) {
        Log::error(std::string("Cannot make the screenshot: ") + SDL_GetError());
        return nullptr;
    }
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, picture->pixels, picture->pitch) != 0) {
        Log::error(std::string("Cannot read the frame back: ") + SDL_GetError());
        return nullptr;
    }
    return picture;
}

}  // namespace engine
