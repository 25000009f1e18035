/*
 * Turns a resource path into a PNG file name and hands out one shared picture per file, decoded on
 * the first request and kept until the cache is cleared. The map behind it has no lock, so calls
 * must not overlap between threads. Decoding goes through the SDL_image function table, so a
 * system without that library gets a warning and a null result.
 */
#include "platform/render/ImageCache.h"

#include <SDL.h>

#include "platform/engine/DataFolder.h"
#include <map>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/render/LateLibraries.h"

namespace engine {

namespace {
// Keyed by file, so a test that points the resources elsewhere never sees a stale picture.
// Failures are kept too (as empty entries): the warning comes once, not every frame.
std::map<std::string, std::shared_ptr<const Image>, std::less<>>& images() {
    static std::map<std::string, std::shared_ptr<const Image>, std::less<>> cache;
    return cache;
}

std::shared_ptr<const Image> decode(const std::string& file, std::string_view resourcePath) {
    if (!fileExists(file)) {
        Log::warning("Sprite not found: " + std::string(resourcePath));
        return nullptr;
    }
    std::string problem;
    const ImageApi* img = imageApi(&problem);
    SDL_Surface* loaded = img ? img->load(file.c_str()) : nullptr;
    if (!loaded) {
        Log::warning("Sprite " + std::string(resourcePath) + " cannot be read: " + (img ? SDL_GetError() : problem));
        return nullptr;
    }
    // The conversion makes a new surface, so the loaded one is freed whether or not it succeeded;
    // only the RGBA copy passes to Image.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::warning("Sprite " + std::string(resourcePath) + " cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    return std::make_shared<const Image>(std::string(resourcePath), rgba);
}
}  // namespace

std::shared_ptr<const Image> ImageCache::load(std::string_view resourcePath) {
    const std::string file = Resources::resourceFile(resourcePath, ".png");
    if (file.empty()) {
        Log::warning("Sprite path \"" + std::string(resourcePath) + "\" is not a plain relative path");
        return nullptr;
    }
    auto& cache = images();
    // A hit may hold null: an earlier failure, returned without another decode.
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    auto image = decode(file, resourcePath);
    cache.emplace(file, image);
    return image;
}

// Pictures that callers still hold live on through their shared pointers; past failures are tried
// again.
void ImageCache::clear() { images().clear(); }

}  // namespace engine
