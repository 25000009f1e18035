#pragma once

#include <future>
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
// On X11 it shows its first frames sooner: SDL's OpenGL renderer would first bring OpenGL up
// (90-120 ms without a GPU), so the window opens plain, its first frames are drawn by SDL's
// software renderer into the window's own surface, and meanwhile a worker makes an OpenGL context
// of its own for the window (GlxContext, drawn through by GlBackend); the frame after it is ready
// is drawn through it. If it cannot be made, SDL's renderers take over as anywhere else (OpenGL
// first). Naming a renderer in SDL_RENDER_DRIVER leaves the drawing to SDL from the start.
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
    };

    struct Placement {
        int x, y, width, height;
    };
    // Where a window of this size goes in a display's usable area: as it is when it fits with its
    // title bar and borders, otherwise scaled down to fit (keeping its shape, never below the
    // minimum); centred in the area.
    static Placement fitInto(int width, int height, const SDL_Rect& usable);

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Starts SDL's video and opens the window; false (and an error line) when there is no display.
    bool open(const Options& options);
    void close();
    bool isOpen() const { return window_ != nullptr; }
    SDL_Window* sdlWindow() const { return window_; }
    // SDL's renderer that draws the window now; none once the window's own OpenGL does.
    SDL_Renderer* sdlRenderer() const { return renderer_; }

    // What draws into the window now, new for each way of drawing.
    std::unique_ptr<RenderBackend> makeBackend();
    // True once when the way of drawing changes (OpenGL of its own is ready, or could not be made
    // and SDL's renderer takes over): the caller lets go of its back end (which may hold textures of
    // the old renderer), then asks makeBackend for the new one. Never waits.
    bool drawingChanged();
    // After each present. The first one sets the worker making the window's own OpenGL going.
    void framePresented();

    // The window's own events: the fullscreen keys, focus, minimising, background.
    void handleEvent(const SDL_Event& event);

    bool paused() const { return pauseWhenInactive_ && (unfocused_ || minimised_ || background_); }
    // Runs with a frame or time limit (tests, recordings) must finish: they do not pause.
    void setPauseWhenInactive(bool pause) { pauseWhenInactive_ = pause; }

    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool fullscreen);

private:
    bool startVideo();
    void showIcon(const std::string& file);
    // SDL's first choice of renderer for a window here is its OpenGL one.
    static bool firstRendererIsOpenGl();
    // Whether this window draws its first frames in software while its own OpenGL comes up.
    static bool drawsFirstFramesInSoftware(const Placement& place, bool fullscreen);
    // The accelerated renderer, else (orSoftware) the software one; false when none could be made
    // (with an error line when orSoftware).
    bool createRenderer(bool orSoftware);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    struct OwnOpenGl {
        std::unique_ptr<RenderBackend> backend;  // a GlBackend
        std::string problem;
    };
    std::string iconFile_;
    bool ownOpenGlDue_ = false;              // to be made once the first frame is shown
    std::string x11Display_;
    unsigned long x11Window_ = 0;
    std::future<OwnOpenGl> opening_;         // the worker making the window's own OpenGL
    std::unique_ptr<RenderBackend> openGl_;  // made current here, until makeBackend hands it on
    bool changed_ = false;
    bool videoStarted_ = false;
    bool fullscreen_ = false;
    bool pauseWhenInactive_ = true;
    bool unfocused_ = false;
    bool minimised_ = false;
    bool background_ = false;
};

}  // namespace engine
