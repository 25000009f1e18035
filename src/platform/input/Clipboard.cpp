/*
 * Keeps a process-local copy of copied text beside SDL's clipboard, and reads whichever one
 * applies by whether SDL video is running.
 */
#include "platform/input/Clipboard.h"

#include <SDL.h>

#include <cstring>

namespace engine {

namespace {
std::string& own() {
    static std::string text;
    return text;
}
bool hasVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

bool Clipboard::setText(const std::string& text) {
    own() = text;
    return !hasVideo() || SDL_SetClipboardText(text.c_str()) == 0;
}

std::string Clipboard::text() {
    if (!hasVideo()) return own().substr(0, kMostBytes);
    char* raw = SDL_GetClipboardText();
    if (!raw) return {};
    // Copied, up to kMostBytes, before SDL_free releases SDL's buffer.
    std::string text(raw, ::strnlen(raw, kMostBytes));
    SDL_free(raw);
    return text;
}

}  // namespace engine
