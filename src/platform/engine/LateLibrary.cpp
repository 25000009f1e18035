/*
 * Builds the platform's file name from a bare stem and has SDL open it, then looks up functions by
 * name in that handle.
 */
#include "platform/engine/LateLibrary.h"

#include <SDL.h>

namespace engine {

void* openLateLibrary(const char* stem, const char* what, std::string& problem) {
#if defined(_WIN32)
    const std::string file = std::string(stem) + ".dll";
#elif defined(__APPLE__)
    const std::string file = "lib" + std::string(stem) + "-2.0.0.dylib";
#else
    const std::string file = "lib" + std::string(stem) + "-2.0.so.0";
#endif
    void* library = SDL_LoadObject(file.c_str());
    // SDL_GetError() describes the latest failure, so it is read at once.
    if (!library) problem = std::string(what) + " cannot be loaded: " + SDL_GetError();
    return library;
}

void* lateFunction(void* library, const char* name) { return SDL_LoadFunction(library, name); }

}  // namespace engine
