#include "render/Window.h"

#include <SDL.h>

#include "engine/Log.h"

namespace engine {

Window::~Window() { close(); }

bool Window::startVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::error(std::string("No display: ") + SDL_GetError() + " (run with --headless)");
        return false;
    }
    videoStarted_ = true;
    return true;
}

bool Window::open(const Options& options) {
    close();
    if (!startVideo()) return false;
    fullscreen_ = options.fullscreen;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        Log::error(std::string("Cannot open the window: ") + SDL_GetError());
        close();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    if (!createRenderer()) {
        close();
        return false;
    }
    return true;
}

bool Window::createRenderer() {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        Log::error(std::string("Cannot draw in the window: ") + SDL_GetError());
        return false;
    }
    return true;
}

void Window::close() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}

void Window::setFullscreen(bool fullscreen) {
    if (window_ && SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("Cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    fullscreen_ = fullscreen;
}

void Window::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN: {
            if (e.key.repeat) return;
            const SDL_Keycode key = e.key.keysym.sym;
            const bool altEnter = (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
            if (key == SDLK_F11 || altEnter) setFullscreen(!fullscreen_);
            return;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: unfocused_ = true; return;
                case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused_ = false; return;
                case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; return;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; return;
                default: return;
            }
        case SDL_APP_WILLENTERBACKGROUND: background_ = true; return;
        case SDL_APP_DIDENTERFOREGROUND: background_ = false; return;
        default: return;
    }
}

}  // namespace engine
