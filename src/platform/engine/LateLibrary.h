#pragma once

#include <string>

namespace engine {

// A library of SDL's family (SDL_mixer, SDL_ttf, SDL_image) opened at run time instead of linked,
// so that the program does not load it and what it brings before `main`. Opened for the whole
// run; `stem` is its name without the platform's decoration ("SDL2_mixer" opens
// libSDL2_mixer-2.0.so.0, libSDL2_mixer-2.0.0.dylib or SDL2_mixer.dll). nullptr when it cannot
// be opened, `problem` then saying so, naming it as `what`.
void* openLateLibrary(const char* stem, const char* what, std::string& problem);
// The address of one of its functions; nullptr when it has none by that name.
void* lateFunction(void* library, const char* name);
// The same as the function's own type, in `out`; false when there is none.
template <class F>
bool findLateFunction(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(lateFunction(library, name));
    return out != nullptr;
}

}  // namespace engine
