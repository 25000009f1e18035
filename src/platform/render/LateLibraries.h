#pragma once

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

namespace engine {

// SDL_ttf's and SDL_image's functions the game calls. Outside the browser both are opened at run
// time, not linked: with the libraries they bring (FreeType, HarfBuzz, GLib, PCRE, Brotli, PNG;
// TIFF, WebP, JPEG, JBIG, LERC...) they were 17 of the 72 libraries the program loaded and linked
// before `main`, some 2 ms of every start before its first frame, and no frame needs them before
// its text is measured or a picture is read. A window's start opens them on a worker beside the
// making of its renderer (preloadLateLibraries); anything else opens them when it first needs
// them, on whichever thread that is. A system without one of them runs without text or
// pictures: the caller says what it cannot do, with the reason `problem` gives.
struct TtfApi {
    int (*init)() = nullptr;
    void (*quit)() = nullptr;
    TTF_Font* (*openFont)(const char*, int) = nullptr;
    TTF_Font* (*openFontRW)(SDL_RWops*, int, int) = nullptr;
    void (*closeFont)(TTF_Font*) = nullptr;
    int (*fontLineSkip)(const TTF_Font*) = nullptr;
    int (*sizeUTF8)(TTF_Font*, const char*, int*, int*) = nullptr;
    SDL_Surface* (*renderUTF8Blended)(TTF_Font*, const char*, SDL_Color) = nullptr;
};

struct ImageApi {
    SDL_Surface* (*load)(const char*) = nullptr;
    int (*savePng)(SDL_Surface*, const char*) = nullptr;
};

// Opened once for the whole run, by the first caller of any thread (the others wait for it);
// nullptr when the library or one of its functions is missing, `problem` (if given) then saying so.
const TtfApi* ttfApi(std::string* problem = nullptr);
const ImageApi* imageApi(std::string* problem = nullptr);

// Opens both and prepares the fonts (FontCache::prepare), for a worker thread: what the caller
// would otherwise wait for later. Nothing may use fonts until it has returned.
void preloadLateLibraries();

}  // namespace engine
