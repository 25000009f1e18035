/*
 * Makes an OpenGL context for an existing X window, with libGL loaded at run time. `create`
 * connects to the server, matches the window's visual, makes the context current, fills the table
 * of entry points and looks for a way to set vsync; `releaseCurrent` and `makeCurrent` then pass
 * the context between threads. X errors arrive later than the requests that caused them, so steps
 * that may fail call XSync and compare the shared error count with its earlier value. The
 * destructor cleans up after a `create` that stopped halfway.
 */
#include "platform/render/gl/GlxContext.h"

#include <GL/glx.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/render/gl/GlFunctions.h"

namespace engine {

namespace {

// Xlib has one error handler for the process; SDL's (and Xlib's default behind it) ends the
// program on any error. Errors on the displays of these contexts are counted instead, and every
// other one goes on to the handler that was there before.
constexpr int kMaxDisplays = 4;
// A null slot is free. The slots are atomic because the handler runs on whichever thread is
// reading from its display, while another may be adding or removing one.
std::atomic<Display*> g_ours[kMaxDisplays];
// Never reset: callers compare it with a value they read earlier.
std::atomic<int> g_errors{0};
XErrorHandler g_previous = nullptr;

// Xlib carries on after a handler returns, so counting the error is enough to keep the process
// alive.
int onXError(Display* display, XErrorEvent* event) {
    for (const std::atomic<Display*>& ours : g_ours)
        if (ours.load() == display) {
            g_errors.fetch_add(1);
            return 0;
        }
    return g_previous ? g_previous(display, event) : 0;
}

void watchErrors(Display* display) {
    static std::once_flag installed;
    // Installed once for the process: a second call would store `onXError` as its own predecessor,
    // and passing on a foreign error would then recurse without end.
    std::call_once(installed, [] { g_previous = XSetErrorHandler(onXError); });
    for (std::atomic<Display*>& slot : g_ours) {
        Display* empty = nullptr;
        // The exchange succeeds only on a slot that is still null, so two threads cannot claim the
        // same one; a failed try writes the occupant to `empty`, which is why it is reset for each
        // slot.
        if (slot.compare_exchange_strong(empty, display)) return;
    }
}

void unwatchErrors(Display* display) {
    for (std::atomic<Display*>& slot : g_ours) {
        Display* mine = display;
        // Clears only a slot that holds this display and leaves the others alone.
        slot.compare_exchange_strong(mine, nullptr);
    }
}

using GetProcAddress = void (*(*)(const GLubyte*))();
using ChooseFBConfig = GLXFBConfig* (*)(Display*, int, const int*, int*);
using GetFBConfigAttrib = int (*)(Display*, GLXFBConfig, int, int*);
using CreateNewContext = GLXContext (*)(Display*, GLXFBConfig, int, GLXContext, Bool);
using MakeContextCurrent = Bool (*)(Display*, GLXDrawable, GLXDrawable, GLXContext);
using DestroyContext = void (*)(Display*, GLXContext);
using SwapBuffers = void (*)(Display*, GLXDrawable);
using QueryExtensionsString = const char* (*)(Display*, int);
using SwapIntervalEXT = void (*)(Display*, GLXDrawable, int);
using SwapIntervalMESA = int (*)(unsigned int);

// Matches whole words of a space-separated list: looking for GLX_EXT_swap_control, the entry
// GLX_EXT_swap_control_tear is passed over because an underscore follows the match. A null list
// gives false.
bool hasExtension(const char* list, const char* name) {
    const std::size_t length = std::strlen(name);
    for (const char* at = list; at && (at = std::strstr(at, name)); at += length)
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

}  // namespace

// Keeps the X11 and GLX types out of the header. Fields are filled in the order `create` gets to
// them, and a null one tells the destructor there is nothing to undo.
struct GlxContext::Native {
    void* library = nullptr;
    Display* display = nullptr;
    Window window = 0;
    GLXContext context = nullptr;
    GetProcAddress getProcAddress = nullptr;
    MakeContextCurrent makeCurrent = nullptr;
    DestroyContext destroy = nullptr;
    SwapBuffers swap = nullptr;
    // At most one of these two is set; with both null there is no control over vsync.
    SwapIntervalEXT swapIntervalExt = nullptr;
    SwapIntervalMESA swapIntervalMesa = nullptr;

    // For functions libGL exports itself; null when the name is missing.
    template <class F>
    F symbol(const char* name) const {
        return reinterpret_cast<F>(::dlsym(library, name));
    }
    // For the OpenGL functions, asked of the driver by name. The result lets `create` chain the
    // lookups with && and stop at the first one missing.
    template <class F>
    bool entry(F& out, const char* name) const {
        out = reinterpret_cast<F>(getProcAddress(reinterpret_cast<const GLubyte*>(name)));
        return out != nullptr;
    }
};

bool GlxContext::findX11Window(SDL_Window* window, std::string& displayName, unsigned long& id) {
    SDL_SysWMinfo info;
    // SDL reads the version to learn which layout of the structure the caller was built with, so
    // it must be filled in before the query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    const char* name = DisplayString(info.info.x11.display);
    if (!name) return false;
    // Copied, since the name belongs to SDL's connection; `create` opens another connection from
    // it.
    displayName = name;
    id = info.info.x11.window;
    return true;
}

GlxContext::GlxContext() : native_(std::make_unique<Native>()), gl_(std::make_unique<GlFunctions>()) {}

GlxContext::~GlxContext() {
    Native& n = *native_;
    // A context exists only after `create` has checked `makeCurrent` and `destroy`, so both can be
    // called here. It is released first because GLX puts off destroying a context that is still
    // current.
    if (n.context) {
        n.makeCurrent(n.display, None, None, nullptr);
        n.destroy(n.display, n.context);
    }
    if (n.display) {
        // Brings in outstanding errors while the display is still in the list; once it is off the
        // list, they would go to the previous handler, which may end the process.
        XSync(n.display, False);
        unwatchErrors(n.display);
        XCloseDisplay(n.display);
    }
    // The driver stays loaded: unloading it while other contexts (or its own threads) may still
    // hold on to it is what drivers are known to crash on.
}

std::unique_ptr<GlxContext> GlxContext::create(const std::string& displayName, unsigned long window,
                                               std::string& problem) {
    std::unique_ptr<GlxContext> made(new GlxContext());
    Native& n = *made->native_;
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call, and RTLD_LOCAL
    // keeps the library's symbols from being used to resolve those of others.
    n.library = ::dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!n.library) {
        problem = "no libGL";
        return nullptr;
    }
    n.getProcAddress = n.symbol<GetProcAddress>("glXGetProcAddressARB");
    const auto chooseConfig = n.symbol<ChooseFBConfig>("glXChooseFBConfig");
    const auto configAttrib = n.symbol<GetFBConfigAttrib>("glXGetFBConfigAttrib");
    const auto createContext = n.symbol<CreateNewContext>("glXCreateNewContext");
    const auto extensions = n.symbol<QueryExtensionsString>("glXQueryExtensionsString");
    n.makeCurrent = n.symbol<MakeContextCurrent>("glXMakeContextCurrent");
    n.destroy = n.symbol<DestroyContext>("glXDestroyContext");
    n.swap = n.symbol<SwapBuffers>("glXSwapBuffers");
    if (!n.getProcAddress || !chooseConfig || !configAttrib || !createContext || !extensions || !n.makeCurrent ||
        !n.destroy || !n.swap) {
        problem = "libGL without GLX 1.3";
        return nullptr;
    }

    n.display = XOpenDisplay(displayName.c_str());
    if (!n.display) {
        problem = "cannot connect to the X server " + displayName;
        return nullptr;
    }
    // Must come before the first request about the window: if it has been destroyed, the server
    // answers with an error that only a watched display survives.
    watchErrors(n.display);
    const int errorsBefore = g_errors.load();
    n.window = static_cast<Window>(window);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(n.display, n.window, &attributes) || !attributes.visual) {
        problem = "the window is gone";
        return nullptr;
    }
    // Compared by id, because a Visual pointer belongs to one connection while the id is the
    // server's own.
    const VisualID visual = XVisualIDFromVisual(attributes.visual);
    const int screen = XScreenNumberOfScreen(attributes.screen);

    // A double-buffered RGBA configuration of the window's own visual: a context for another
    // visual cannot draw to it.
    const int wanted[] = {
        GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True, None};
    int count = 0;
    // May be null when nothing fits; `count` is then 0 and the loop does not run.
    GLXFBConfig* configs = chooseConfig(n.display, screen, wanted, &count);
    GLXFBConfig chosen = nullptr;
    for (int i = 0; i < count && !chosen; ++i) {
        int id = 0;
        if (configAttrib(n.display, configs[i], GLX_VISUAL_ID, &id) == Success && static_cast<VisualID>(id) == visual)
            chosen = configs[i];
    }
    // Frees only the array: the chosen configuration is a handle that stays valid.
    if (configs) XFree(configs);
    if (!chosen) {
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(visual));
        problem = std::string("OpenGL does not draw to the window's visual ") + id;
        return nullptr;
    }
    // Shares objects with no other context. True asks for direct rendering, which GLX may still
    // decline without failing.
    n.context = createContext(n.display, chosen, GLX_RGBA_TYPE, nullptr, True);
    // Waits for the server to handle the request, so that a refusal is counted before the count is
    // read; a non-null context alone does not prove success.
    XSync(n.display, False);
    if (!n.context || g_errors.load() != errorsBefore) {
        problem = "the OpenGL context could not be made";
        return nullptr;
    }
    // GetString answers only for a current context, so this precedes the version check.
    if (!made->makeCurrent()) {
        problem = "the OpenGL context could not be made current";
        return nullptr;
    }

    GlFunctions& gl = *made->gl_;
    const bool complete =
        n.entry(gl.GetString, "glGetString") && n.entry(gl.GetError, "glGetError") &&
        n.entry(gl.Viewport, "glViewport") && n.entry(gl.ClearColor, "glClearColor") && n.entry(gl.Clear, "glClear") &&
        n.entry(gl.Enable, "glEnable") && n.entry(gl.Disable, "glDisable") &&
        n.entry(gl.BlendFuncSeparate, "glBlendFuncSeparate") && n.entry(gl.PixelStorei, "glPixelStorei") &&
        n.entry(gl.ReadPixels, "glReadPixels") && n.entry(gl.Finish, "glFinish") &&
        n.entry(gl.GenTextures, "glGenTextures") && n.entry(gl.DeleteTextures, "glDeleteTextures") &&
        n.entry(gl.BindTexture, "glBindTexture") && n.entry(gl.ActiveTexture, "glActiveTexture") &&
        n.entry(gl.TexParameteri, "glTexParameteri") && n.entry(gl.TexImage2D, "glTexImage2D") &&
        n.entry(gl.DrawElements, "glDrawElements") && n.entry(gl.CreateShader, "glCreateShader") &&
        n.entry(gl.ShaderSource, "glShaderSource") && n.entry(gl.CompileShader, "glCompileShader") &&
        n.entry(gl.GetShaderiv, "glGetShaderiv") && n.entry(gl.GetShaderInfoLog, "glGetShaderInfoLog") &&
        n.entry(gl.DeleteShader, "glDeleteShader") && n.entry(gl.CreateProgram, "glCreateProgram") &&
        n.entry(gl.AttachShader, "glAttachShader") && n.entry(gl.BindAttribLocation, "glBindAttribLocation") &&
        n.entry(gl.LinkProgram, "glLinkProgram") && n.entry(gl.GetProgramiv, "glGetProgramiv") &&
        n.entry(gl.GetProgramInfoLog, "glGetProgramInfoLog") && n.entry(gl.DeleteProgram, "glDeleteProgram") &&
        n.entry(gl.UseProgram, "glUseProgram") && n.entry(gl.GetUniformLocation, "glGetUniformLocation") &&
        n.entry(gl.Uniform1i, "glUniform1i") && n.entry(gl.Uniform2f, "glUniform2f") &&
        n.entry(gl.EnableVertexAttribArray, "glEnableVertexAttribArray") &&
        n.entry(gl.VertexAttribPointer, "glVertexAttribPointer") && n.entry(gl.BindBuffer, "glBindBuffer");
    // An entry point is there whatever the context's version: the version says whether it works.
    const auto* version = complete ? reinterpret_cast<const char*>(gl.GetString(GL_VERSION)) : nullptr;
    int major = 0;
    // Only the leading number is read: "4.6" gives 4 and passes, "1.4" is refused, and so is a
    // string that does not start with a number, such as "OpenGL ES 2.0". A missing entry point
    // leaves `version` null and is reported as "none".
    if (!version || std::sscanf(version, "%d", &major) != 1 || major < 2) {
        problem = std::string("OpenGL 2 is needed, the driver has ") + (version ? version : "none");
        return nullptr;
    }
    if (const auto* renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER))) made->rendererName_ = renderer;

    // The extension list decides, not the lookup: glXGetProcAddressARB can return a pointer for a
    // function the driver does not support.
    const char* glxExtensions = extensions(n.display, screen);
    if (hasExtension(glxExtensions, "GLX_EXT_swap_control"))
        n.swapIntervalExt =
            reinterpret_cast<SwapIntervalEXT>(n.getProcAddress(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
    else if (hasExtension(glxExtensions, "GLX_MESA_swap_control"))
        n.swapIntervalMesa = reinterpret_cast<SwapIntervalMESA>(
            n.getProcAddress(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
    // Still current on this thread, so the caller can go on to build its OpenGL objects.
    return made;
}

bool GlxContext::makeCurrent() {
    Native& n = *native_;
    const int errorsBefore = g_errors.load();
    const bool made = n.makeCurrent(n.display, n.window, n.window, n.context);
    // Without the round trip, an error from the server could arrive after the comparison and the
    // call would be taken for a success.
    XSync(n.display, False);
    return made && g_errors.load() == errorsBefore;
}

// Works on the calling thread's current context, so it has to run on the thread that holds this
// one.
void GlxContext::releaseCurrent() {
    Native& n = *native_;
    n.makeCurrent(n.display, None, None, nullptr);
}

void GlxContext::swapBuffers() { native_->swap(native_->display, native_->window); }

bool GlxContext::setVsync(bool on) {
    Native& n = *native_;
    // The EXT call names its drawable and returns nothing, so having it counts as success. The
    // MESA call returns 0 on success and acts on the current context, so this must be current on
    // the calling thread. An interval of 1 waits for one refresh per swap, 0 for none.
    if (n.swapIntervalExt) {
        n.swapIntervalExt(n.display, n.window, on ? 1 : 0);
        return true;
    }
    return n.swapIntervalMesa && n.swapIntervalMesa(on ? 1u : 0u) == 0;
}

}  // namespace engine
