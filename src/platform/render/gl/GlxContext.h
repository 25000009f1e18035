#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct GlFunctions;

// An OpenGL context of its own for a window SDL made, on a connection of its own to the X server.
//
// Bringing OpenGL up costs the start more than anything else (loading the driver and, for a
// software rasteriser, LLVM, then the context): on a machine without a GPU, 90-120 ms. SDL's
// OpenGL renderer needs a window made for OpenGL, and making one brings OpenGL up first, so the
// first picture waits for all of it. A context of its own can be made for a plain window that is
// already on the screen (its visual, the screen's default, is one OpenGL draws to on the usual X
// servers), on a worker, while the first frames are drawn in software. The worker makes it with
// `create` (it is current there), lets go of it, and the thread that draws takes it with
// `makeCurrent`.
//
// X errors on this connection are kept from Xlib's default handler, which would end the
// process: they make the call that caused them fail instead.
class GlxContext final {
public:
    // Where an SDL window is when SDL draws it on X11: the display's name as XOpenDisplay takes
    // it and the window's X id. False under any other video driver.
    static bool findX11Window(SDL_Window* window, std::string& displayName, unsigned long& id);

    // The display's name as XOpenDisplay takes it, the window's X id. nullptr (and why in
    // `problem`) when there is no OpenGL for this window.
    static std::unique_ptr<GlxContext> create(const std::string& displayName, unsigned long window,
                                              std::string& problem);
    ~GlxContext();
    GlxContext(const GlxContext&) = delete;
    GlxContext& operator=(const GlxContext&) = delete;

    // Current on the calling thread; false when it could not be made so. `create` leaves it current
    // on its own thread: that thread lets go of it (releaseCurrent) before another takes it.
    bool makeCurrent();
    void releaseCurrent();
    void swapBuffers();
    // Waits for the display's refresh at each swap where the driver can; false where it cannot
    // (an X server without a screen to refresh, such as Xvfb).
    bool setVsync(bool on);

    const GlFunctions& gl() const { return *gl_; }
    // The GL_RENDERER string, for the log.
    const std::string& rendererName() const { return rendererName_; }

private:
    struct Native;
    GlxContext();

    std::unique_ptr<Native> native_;
    std::unique_ptr<GlFunctions> gl_;
    std::string rendererName_;
};

}  // namespace engine
