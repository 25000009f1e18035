#pragma once

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;
union SDL_Event;

namespace engine {

class RenderBackend;

// The game's desktop window and its renderer: resizable, high-DPI (drawing uses the renderer's
// output size in pixels, not the window's size in points), vsync where the driver has it, the
// software renderer where it has nothing better (SDL's dummy video driver). F11 and Alt+Enter
// switch fullscreen (the desktop's resolution, no mode change).
//
// Its default size fits the usable part of the display (without panels and docks, with room for
// the title bar), keeping the asked shape; a size given on the command line is kept. It cannot be
// made smaller than kMinWidth x kMinHeight, below which the game's screens no longer fit.
//
// It draws through SDL's renderer, the one SDL picks first (OpenGL on a desktop, whatever the
// platform has elsewhere; SDL_RENDER_DRIVER names another), else its software renderer. One way
// of drawing on every platform: what the renderer cannot do fast is made cheap before it gets
// there (the painter batches triangles by picture, the back end keeps textures and draws opaque
// shapes without blending).
//
// It also says when the game should pause: while the window has lost focus, is minimised, or
// the app is in the background (mobile). The app then stops advancing the world, separately
// from the game's own pause (Time::setTimeScale), which it never touches.
class Window final {
public:
    static constexpr int kMinWidth = 480;
    static constexpr int kMinHeight = 320;
    // The largest size asked for on the command line: an 8K display's. A 16384x16384 window took
    // 2.4 GB and more than a second a frame.
    static constexpr int kMaxWidth = 7680;
    static constexpr int kMaxHeight = 4320;
    // Room kept above the window for the title bar a window manager adds, and at its sides.
    static constexpr int kTitleBarAllowance = 48;
    static constexpr int kBorderAllowance = 8;

    struct Options {
        std::string title = "Hook Bridge";
        int width = 1280;  // in points
        int height = 720;
        bool fullscreen = false;
        bool fitToDisplay = true;  // shrink (same shape) to fit the display's usable area
        std::string iconFile;      // PNG shown by the desktop for the window; none when empty
        // Called once, when the window is made and before its renderer is (SDL making the GL
        // context: about 10 ms on a machine without a GPU), for work of the caller's to run
        // beside it on a thread of its own.
        std::function<void()> windowMade;
    };

    struct Placement {
        int x, y, width, height;
    };
    // Where a window of this size goes in a display's usable area: as it is when it fits with its
    // title bar and borders, otherwise scaled down to fit (keeping its shape, never below the
    // minimum); centred in the area.
    static Placement fitInto(int width, int height, const SDL_Rect& usable);

    // The frame a window manager puts around the window: title bar on top, borders.
    struct Borders {
        int top = 0, left = 0, bottom = 0, right = 0;
    };
    // Where the window goes once that frame is known: the frame, title bar and borders counted,
    // inside the usable area and centred there; the window as large as fits up to the asked
    // size, same shape, never below the minimum. The position is the window's own (inside the
    // frame).
    static Placement fitFrameInto(int width, int height, const Borders& borders, const SDL_Rect& usable);

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Starts SDL's video and opens the window; false (and an error line) when there is no display.
    bool open(const Options& options);
    void close();
    bool isOpen() const { return window_ != nullptr; }
    SDL_Window* sdlWindow() const { return window_; }
    // SDL's renderer that draws the window.
    SDL_Renderer* sdlRenderer() const { return renderer_; }

    // A back end that draws into the window through its renderer (not owned by the back end).
    std::unique_ptr<RenderBackend> makeBackend();

    // Once every frame: when the window manager has framed the window (a few frames after it
    // shows), the window is moved and sized once so that the frame fits the usable area; the
    // first guess at opening only allowed for a frame.
    void fitFrameOnceKnown();

    // The window's own events: the fullscreen keys, focus, minimising, background.
    void handleEvent(const SDL_Event& event);

    bool paused() const { return pauseWhenInactive_ && (unfocused_ || minimised_ || background_); }
    bool minimised() const { return minimised_; }
    // Runs with a frame or time limit (tests, recordings) must finish: they do not pause.
    void setPauseWhenInactive(bool pause) { pauseWhenInactive_ = pause; }

    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool fullscreen);

    // Shows the picture (a PNG) as the window's icon; a warning when it cannot be read.
    void showIcon(const std::string& file);

private:
    bool startVideo();
    // SDL's first choice of renderer for a window here is its OpenGL one.
    static bool firstRendererIsOpenGl();
    // The accelerated renderer, else (orSoftware) the software one; false when none could be made
    // (with an error line when orSoftware).
    bool createRenderer(bool orSoftware);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string iconFile_;
    bool videoStarted_ = false;
    bool fullscreen_ = false;
    bool pauseWhenInactive_ = true;
    bool frameFitDue_ = false;  // a fitted window whose frame has not been counted yet
    int frameFitFrames_ = 0;
    int askedWidth_ = 0;
    int askedHeight_ = 0;
    bool unfocused_ = false;
    bool minimised_ = false;
    bool background_ = false;
};

}  // namespace engine
