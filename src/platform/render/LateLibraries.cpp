/*
 * Fills tables of function pointers for SDL_ttf and SDL_image, either from linked symbols or by
 * looking up each name in a library opened at run time. Each accessor keeps its table and failure
 * text in function-local statics, so a failed load is remembered, not retried. The preload call
 * runs both accessors and then the font preparation.
 */
#include "platform/render/LateLibraries.h"

#include <SDL.h>

#include "platform/engine/LateLibrary.h"
#include "platform/render/FontCache.h"

namespace engine {

namespace {

#ifdef HOOKBRIDGE_LATE_LIBRARIES_LINKED
// The browser build links both (static libraries, no loader).
TtfApi loadTtf(std::string&) {
    // Positional: the order must match the fields of TtfApi.
    return {TTF_Init,      TTF_Quit,         TTF_OpenFont, TTF_OpenFontRW,
            TTF_CloseFont, TTF_FontLineSkip, TTF_SizeUTF8, TTF_RenderUTF8_Blended};
}
ImageApi loadImage(std::string&) { return {IMG_Load, IMG_SavePNG}; }
#else
TtfApi loadTtf(std::string& problem) {
    void* library = openLateLibrary("SDL2_ttf", "SDL_ttf", problem);
    if (!library) return {};
    TtfApi api;
    const bool all = findLateFunction(library, "TTF_Init", api.init) &&
                     findLateFunction(library, "TTF_Quit", api.quit) &&
                     findLateFunction(library, "TTF_OpenFont", api.openFont) &&
                     findLateFunction(library, "TTF_OpenFontRW", api.openFontRW) &&
                     findLateFunction(library, "TTF_CloseFont", api.closeFont) &&
                     findLateFunction(library, "TTF_FontLineSkip", api.fontLineSkip) &&
                     findLateFunction(library, "TTF_SizeUTF8", api.sizeUTF8) &&
                     findLateFunction(library, "TTF_RenderUTF8_Blended", api.renderUTF8Blended);
    if (!all) {
        problem = std::string("SDL_ttf lacks a function: ") + SDL_GetError();
        // An empty table, not the partly filled one: ttfApi tests init alone, so a table with init
        // found but sizeUTF8 missing would pass as complete.
        return {};
    }
    return api;
}

ImageApi loadImage(std::string& problem) {
    void* library = openLateLibrary("SDL2_image", "SDL_image", problem);
    if (!library) return {};
    ImageApi api;
    // Saving is required too: if only IMG_SavePNG is missing, the whole table comes back empty and
    // no picture can be read.
    if (!findLateFunction(library, "IMG_Load", api.load) || !findLateFunction(library, "IMG_SavePNG", api.savePng)) {
        problem = std::string("SDL_image lacks a function: ") + SDL_GetError();
        return {};
    }
    return api;
}
#endif

}  // namespace

const TtfApi* ttfApi(std::string* problem) {
    // Static like the table, because the load runs once but later callers of a failed load still
    // need the reason.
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
