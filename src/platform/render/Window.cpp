/*
 * Opens and closes the SDL window with its renderer, places it on the display and turns window
 * events into fullscreen and pause state. open() starts video, guesses a placement with fitInto(),
 * creates the window and then the renderer; on failure it goes through close(), which undoes
 * whatever had been made so far. fitFrameOnceKnown() is then polled until the real frame can be
 * measured, and corrects the guess at most once per opening. handleEvent() only records the flags
 * that paused() combines, apart from the keys that switch fullscreen.
 */
#include "platform/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/render/LateLibraries.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/sdl/SdlBackend.h"

namespace engine {

Window::~Window() { close(); }

bool Window::startVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::error(std::string("No display: ") + SDL_GetError() + " (run with --headless)");
        return false;
    }
    // Set only on success, so close() gives back exactly the one video start made here.
    videoStarted_ = true;
    return true;
}

// Asked for 1280x720 in a usable area of 1280x720 at 0,0: the room is 1264x664, the height decides
// the scale (664 / 720), and the window becomes 1180x664 at 50,52.
Window::Placement Window::fitInto(int width, int height, const SDL_Rect& usable) {
    const int roomW = std::max(kMinWidth, usable.w - 2 * kBorderAllowance);
    const int roomH = std::max(kMinHeight, usable.h - kTitleBarAllowance - kBorderAllowance);
    // One factor for both sides keeps the shape, and the 1.0 stops a small window from being
    // enlarged. The shape is lost only where a minimum below takes over.
    const double scale = std::min({1.0, static_cast<double>(roomW) / width, static_cast<double>(roomH) / height});
    // A hair over the product before rounding down: 720 * (664 / 720) must stay 664, not 663.
    const int w = std::max(kMinWidth, static_cast<int>(std::floor(width * scale + 1e-6)));
    const int h = std::max(kMinHeight, static_cast<int>(std::floor(height * scale + 1e-6)));
    // Centred in the area, the title bar above the window counted as part of it.
    const int x = usable.x + (usable.w - w) / 2;
    const int y = usable.y + kTitleBarAllowance + (usable.h - kTitleBarAllowance - h) / 2;
    // On a very low area the minimum height wins and centring goes above the top: with a usable
    // height of 200, y is 48 + (200 - 48 - 320) / 2 = -36. The clamp holds it at the area's top.
    return {x, std::max(usable.y, y), w, h};
}

// Same arithmetic as fitInto(), with measured borders in place of the allowances. With a 37 pixel
// title bar and no other borders, 1280x720 in a 1280x720 area at 0,0 becomes 1214x683 at 33,37.
Window::Placement Window::fitFrameInto(int width, int height, const Borders& b, const SDL_Rect& usable) {
    const int frameW = b.left + b.right, frameH = b.top + b.bottom;
    const int roomW = std::max(kMinWidth, usable.w - frameW);
    const int roomH = std::max(kMinHeight, usable.h - frameH);
    const double scale = std::min({1.0, static_cast<double>(roomW) / width, static_cast<double>(roomH) / height});
    const int w = std::max(kMinWidth, static_cast<int>(std::floor(width * scale + 1e-6)));
    const int h = std::max(kMinHeight, static_cast<int>(std::floor(height * scale + 1e-6)));
    const int x = usable.x + b.left + (usable.w - w - frameW) / 2;
    const int y = usable.y + b.top + (usable.h - h - frameH) / 2;
    // The clamp includes the top border, so the title bar stays inside the area even when the
    // minimum height does not fit.
    return {x, std::max(usable.y + b.top, y), w, h};
}

void Window::fitFrameOnceKnown() {
    if (!frameFitDue_ || !window_) return;
    // A maximised or fullscreen window is already placed by the desktop, so the correction is
    // dropped for good, not postponed until the window is restored.
    if (fullscreen_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) != 0) {
        frameFitDue_ = false;
        return;
    }
    Borders b;
    // SDL fills these in the order top, left, bottom, right. Four zeros count as "not framed yet",
    // as does a failed call.
    if (SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) != 0 ||
        b.top + b.left + b.bottom + b.right == 0) {
        // No frame yet, or none to come (no window manager): give it about two seconds.
        if (++frameFitFrames_ > 120) frameFitDue_ = false;
        return;
    }
    // Cleared before the queries below, so a failure there ends the attempt and is not repeated
    // every frame.
    frameFitDue_ = false;
    SDL_Rect usable{};
    // SDL gives a negative index on failure; the first display is used then.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    // Starts from the asked size, not the present one, so a first guess that came out too small
    // can grow again.
    const Placement place = fitFrameInto(askedWidth_, askedHeight_, b, usable);
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    if (x == place.x && y == place.y && w == place.width && h == place.height) return;
    SDL_SetWindowSize(window_, place.width, place.height);
    SDL_SetWindowPosition(window_, place.x, place.y);
    Log::info("Window fitted to the screen with its frame: " + std::to_string(place.width) + "x" +
              std::to_string(place.height) + " at " + std::to_string(place.x) + "," + std::to_string(place.y));
}

bool Window::open(const Options& options) {
    // Lets open() be called on a window that is already open: the old one goes first.
    close();
    if (!startVideo()) return false;
    fullscreen_ = options.fullscreen;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    Placement place{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), options.width,
                    options.height};
    SDL_Rect usable{};
    if (options.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        place = fitInto(options.width, options.height, usable);
    // The guess above allows for a title bar; the real frame is counted once it is there.
    frameFitDue_ = options.fitToDisplay && !fullscreen_;
    frameFitFrames_ = 0;
    askedWidth_ = options.width;
    askedHeight_ = options.height;
    // The OpenGL attempt may be thrown away and a plain window made after it; this flag keeps the
    // caller's hook to a single call across both.
    bool madeTold = false;
    const auto tellMade = [&] {
        if (madeTold || !options.windowMade) return;
        madeTold = true;
        options.windowMade();
    };
    // SDL's OpenGL renderer needs a window made for OpenGL; given one made without, it destroys
    // the window and makes it again (the desktop sees a second window, and it costs a tenth of
    // the start). So the window is made for the renderer SDL will choose; where OpenGL turns out
    // not to work (no driver, a display without it) a plain one serves the others.
    if (firstRendererIsOpenGl()) {
        window_ = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.width, place.height,
                                   flags | SDL_WINDOW_OPENGL);
        if (window_) tellMade();
        // Passing false keeps a failure silent and rules out software drawing here, since the
        // plain window below gets its own try.
        if (window_ && !createRenderer(false)) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
    }
    if (!window_) window_ = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.width, place.height, flags);
    if (!window_) {
        Log::error(std::string("Cannot open the window: ") + SDL_GetError());
        close();
        return false;
    }
    tellMade();
    // The renderer already exists when the OpenGL window worked; otherwise this is the last try,
    // with the software renderer allowed.
    if (!renderer_ && !createRenderer(true)) {
        close();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name)
        Log::info(std::string("Drawing with SDL's ") + info.name + " renderer");
    // After the renderer: a renderer that needs another kind of window makes SDL create the
    // window again, which drops a minimum set before.
    SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
    iconFile_ = options.iconFile;
    if (!iconFile_.empty()) showIcon(iconFile_);
    return true;
}

void Window::showIcon(const std::string& file) {
    std::string problem;
    const ImageApi* img = imageApi(&problem);
    // Without the image library `img` is null and `problem` holds the reason; with it, a failed
    // load leaves its reason in SDL's error. The warning below picks between the two the same way.
    SDL_Surface* icon = img ? img->load(file.c_str()) : nullptr;
    if (!icon) {
        Log::warning("Cannot read the window's icon " + file + ": " + (img ? SDL_GetError() : problem));
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    // SDL keeps its own copy of the icon, so the surface is released here.
    SDL_FreeSurface(icon);
}

bool Window::firstRendererIsOpenGl() {
    // A renderer named by the user (SDL_RENDER_DRIVER) is SDL's choice then.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // Compared without regard to case, as SDL does when it matches the hint to a driver.
    if (asked && *asked) return SDL_strcasecmp(asked, "opengl") == 0;
    SDL_RendererInfo first{};
    return SDL_GetNumRenderDrivers() > 0 && SDL_GetRenderDriverInfo(0, &first) == 0 && first.name &&
           SDL_strcmp(first.name, "opengl") == 0;
}

// The back end borrows the renderer, so it must be gone before close() destroys it.
std::unique_ptr<RenderBackend> Window::makeBackend() {
    if (!renderer_) return nullptr;
    return std::make_unique<SdlBackend>(renderer_);
}

bool Window::createRenderer(bool orSoftware) {
    // With -1 SDL takes the first driver that supports the requested flags.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_ && orSoftware) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_ && orSoftware) {
        Log::error(std::string("Cannot draw in the window: ") + SDL_GetError());
        return false;
    }
    return renderer_ != nullptr;
}

// May run at any stage of opening and more than once: each handle is checked, then reset. The
// renderer goes before the window it draws into, and video stops last.
void Window::close() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}

// Without a window only the flag changes. When SDL refuses the switch the old flag stays, so the
// next key press tries the same change again.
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
            // Holding the key down sends repeats, which would flip fullscreen back and forth.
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
                // A minimised window can come back straight to maximised, so either event ends the
                // minimised state.
                case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; return;
                default: return;
            }
        case SDL_APP_WILLENTERBACKGROUND: background_ = true; return;
        case SDL_APP_DIDENTERFOREGROUND: background_ = false; return;
        default: return;
    }
}

}  // namespace engine
