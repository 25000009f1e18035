#include "platform/render/LateLibraries.h"

#include <SDL.h>

#include "platform/render/FontCache.h"

namespace engine {

namespace {

#ifdef HOOKBRIDGE_LATE_LIBRARIES_LINKED
// The browser build links both (static libraries, no loader).
TtfApi loadTtf(std::string&) {
    return {TTF_Init,      TTF_Quit,         TTF_OpenFont,  TTF_OpenFontRW,
            TTF_CloseFont, TTF_FontLineSkip, TTF_SizeUTF8, TTF_RenderUTF8_Blended};
}
ImageApi loadImage(std::string&) { return {IMG_Load, IMG_SavePNG}; }
#else
template <class F>
bool find(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    return out != nullptr;
}

// Kept open for the whole run; a library without all the functions is reported as missing them.
void* open(const char* file, const char* what, std::string& problem) {
    void* library = SDL_LoadObject(file);
    if (!library) problem = std::string(what) + " cannot be loaded: " + SDL_GetError();
    return library;
}

TtfApi loadTtf(std::string& problem) {
#if defined(_WIN32)
    const char* const file = "SDL2_ttf.dll";
#elif defined(__APPLE__)
    const char* const file = "libSDL2_ttf-2.0.0.dylib";
#else
    const char* const file = "libSDL2_ttf-2.0.so.0";
#endif
    void* library = open(file, "SDL_ttf", problem);
    if (!library) return {};
    TtfApi api;
    const bool all = find(library, "TTF_Init", api.init) && find(library, "TTF_Quit", api.quit) &&
                     find(library, "TTF_OpenFont", api.openFont) && find(library, "TTF_OpenFontRW", api.openFontRW) &&
                     find(library, "TTF_CloseFont", api.closeFont) &&
                     find(library, "TTF_FontLineSkip", api.fontLineSkip) && find(library, "TTF_SizeUTF8", api.sizeUTF8) &&
                     find(library, "TTF_RenderUTF8_Blended", api.renderUTF8Blended);
    if (!all) {
        problem = std::string("SDL_ttf lacks a function: ") + SDL_GetError();
        return {};
    }
    return api;
}

ImageApi loadImage(std::string& problem) {
#if defined(_WIN32)
    const char* const file = "SDL2_image.dll";
#elif defined(__APPLE__)
    const char* const file = "libSDL2_image-2.0.0.dylib";
#else
    const char* const file = "libSDL2_image-2.0.so.0";
#endif
    void* library = open(file, "SDL_image", problem);
    if (!library) return {};
    ImageApi api;
    if (!find(library, "IMG_Load", api.load) || !find(library, "IMG_SavePNG", api.savePng)) {
        problem = std::string("SDL_image lacks a function: ") + SDL_GetError();
        return {};
    }
    return api;
}
#endif

}  // namespace

const TtfApi* ttfApi(std::string* problem) {
    static std::string loadProblem;
    static const TtfApi loaded = loadTtf(loadProblem);  // once, whichever thread comes first
    if (!loaded.init) {
        if (problem) *problem = loadProblem;
        return nullptr;
    }
    return &loaded;
}

const ImageApi* imageApi(std::string* problem) {
    static std::string loadProblem;
    static const ImageApi loaded = loadImage(loadProblem);
    if (!loaded.load) {
        if (problem) *problem = loadProblem;
        return nullptr;
    }
    return &loaded;
}

void preloadLateLibraries() {
    ttfApi();
    imageApi();
    FontCache::prepare();
    // SDL keeps per-thread data (its error text) that it frees only for threads it made.
    SDL_TLSCleanup();
}

}  // namespace engine
