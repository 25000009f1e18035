/*
 * Turns the frame's triangles and text lines into batched OpenGL draw calls. `prepare` compiles
 * the shader and sets the fixed state once, then `takeOver` moves the context to the drawing
 * thread. From there a frame runs `clear`, draw calls, `present`: `add` appends to the shared
 * vertex and index lists, and `flush` sends them when the texture changes or when a clear, a swap
 * or a read of the pixels needs them drawn. The calls share the context's state, so they depend on
 * it being current on the calling thread.
 */
#include "platform/render/gl/GlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/render/FontCache.h"
#include "platform/render/gl/GlFunctions.h"
#include "platform/render/gl/GlxContext.h"

namespace engine {

namespace {

// Output pixels (y down) to OpenGL's clip space, as SDL's renderers place them.
constexpr const char* kVertexShader = R"(#version 110
attribute vec2 position;
attribute vec4 color;
attribute vec2 texCoord;
uniform vec2 viewSize;
varying vec4 vColor;
varying vec2 vTexCoord;
void main() {
    gl_Position = vec4(position.x / viewSize.x * 2.0 - 1.0, 1.0 - position.y / viewSize.y * 2.0, 0.0, 1.0);
    vColor = color;
    vTexCoord = texCoord;
}
)";

// Multiplying by the vertex colour lets one shader serve all draws: the white blank pixel leaves
// the colour as it is, and white glyphs take on the tint.
constexpr const char* kFragmentShader = R"(#version 110
uniform sampler2D picture;
varying vec4 vColor;
varying vec2 vTexCoord;
void main() {
    gl_FragColor = texture2D(picture, vTexCoord) * vColor;
}
)";

// The same numbers go to BindAttribLocation in `build` and to VertexAttribPointer in `flush`, so
// no location has to be queried after linking.
enum Attribute : unsigned { kPosition = 0, kColor = 1, kTexCoord = 2 };

// The texture of an RGBA picture, or of text (SDL_ttf renders ARGB); others are converted.
unsigned upload(const GlFunctions& gl, SDL_Surface* surface) {
    // Owns the converted copy until the function ends, because `surface` may point into it while
    // the pixels are read.
    SurfacePtr converted;
    GLenum layout = GL_RGBA;
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        // ARGB8888 is a packed 32-bit value, which a little-endian machine stores as the bytes B,
        // G, R, A; naming that order spares a conversion.
        layout = GL_BGRA;
    } else if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
        // Zero means no texture to the callers, as OpenGL never hands it out as a texture name.
        if (!converted) return 0;
        surface = converted.get();
    }
    unsigned texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    // SDL's renderers sample the nearest pixel unless told otherwise, and the game never tells.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Clamping keeps a coordinate at the edge from picking up pixels of the opposite side.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // OpenGL wants the row length in pixels and SDL gives the pitch in bytes, four to a pixel: a
    // surface 5 pixels wide with a pitch of 32 gives 8, so the three padding pixels of each row
    // are skipped.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, surface->pitch / 4);
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface->w, surface->h, 0, layout, GL_UNSIGNED_BYTE, surface->pixels);
    if (locked) SDL_UnlockSurface(surface);
    // The row length is context state, so it goes back to its default of "as wide as the picture"
    // for later uploads.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return texture;
}

// Returns 0 on failure, with the driver's log, cut to fit the buffer, in `problem`; the failed
// shader is deleted here, so the caller has nothing to release.
unsigned compile(const GlFunctions& gl, GLenum kind, const char* source, std::string& problem) {
    const unsigned shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[512] = {};
    gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
    problem = std::string("the driver does not compile the shader: ") + log;
    gl.DeleteShader(shader);
    return 0;
}

}  // namespace

GlBackend::GlBackend(std::unique_ptr<GlxContext> context, SDL_Window* window)
    : context_(std::move(context)),
      gl_(context_->gl()),
      window_(window),
      textures_([this](unsigned texture) { gl_.DeleteTextures(1, &texture); }) {}

// Every failure destroys the back end before returning, and its destructor makes OpenGL calls, so
// the context has to be current here until then.
std::unique_ptr<GlBackend> GlBackend::prepare(std::unique_ptr<GlxContext> context, SDL_Window* window,
                                              std::string& problem) {
    std::unique_ptr<GlBackend> backend(new GlBackend(std::move(context), window));
    if (!backend->build(problem)) return nullptr;  // let go of while still current here
    // Waits until the driver has carried out the setup, so that no work is pending when another
    // thread takes the context.
    backend->gl_.Finish();
    backend->context_->releaseCurrent();
    return backend;
}

bool GlBackend::build(std::string& problem) {
    const unsigned vertex = compile(gl_, GL_VERTEX_SHADER, kVertexShader, problem);
    // The second shader is compiled only if the first succeeded, which keeps the first failure's
    // message in `problem`.
    const unsigned fragment = vertex ? compile(gl_, GL_FRAGMENT_SHADER, kFragmentShader, problem) : 0;
    if (!fragment) {
        if (vertex) gl_.DeleteShader(vertex);
        return false;
    }
    program_ = gl_.CreateProgram();
    gl_.AttachShader(program_, vertex);
    gl_.AttachShader(program_, fragment);
    // Attribute locations take effect at the next link, so they must be bound before LinkProgram.
    gl_.BindAttribLocation(program_, kPosition, "position");
    gl_.BindAttribLocation(program_, kColor, "color");
    gl_.BindAttribLocation(program_, kTexCoord, "texCoord");
    gl_.LinkProgram(program_);
    // An attached shader is only marked for deletion: it lives on until the program goes, so both
    // can be let go of whether or not the link worked.
    gl_.DeleteShader(vertex);
    gl_.DeleteShader(fragment);
    GLint linked = GL_FALSE;
    gl_.GetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[512] = {};
        gl_.GetProgramInfoLog(program_, sizeof log, nullptr, log);
        problem = std::string("the driver does not link the shader: ") + log;
        // The program stays in `program_` for the destructor to delete.
        return false;
    }
    gl_.UseProgram(program_);
    // Uniforms are set on the program in use, hence UseProgram first. The sampler reads texture
    // unit 0, the unit made active below.
    gl_.Uniform1i(gl_.GetUniformLocation(program_, "picture"), 0);
    viewSizeUniform_ = gl_.GetUniformLocation(program_, "viewSize");

    // All four bytes are 255, so the pixel is opaque white in any byte order.
    const Uint32 white = 0xffffffffu;
    SurfacePtr pixel(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Uint32*>(&white), 1, 1, 32, 4, SDL_PIXELFORMAT_RGBA32));
    blank_ = pixel ? upload(gl_, pixel.get()) : 0;
    if (!blank_) {
        problem = "the driver makes no texture";
        return false;
    }

    // SDL_Vertex as it is: position, colour bytes, texture coordinates.
    gl_.BindBuffer(GL_ARRAY_BUFFER, 0);
    // With no buffer bound, the pointers `flush` passes are read as addresses in the program's own
    // memory instead of offsets into a buffer.
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl_.EnableVertexAttribArray(kPosition);
    gl_.EnableVertexAttribArray(kColor);
    gl_.EnableVertexAttribArray(kTexCoord);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.Enable(GL_BLEND);
    // SDL's SDL_BLENDMODE_BLEND: colour over by alpha, alpha added under.
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    // OpenGL keeps an error until it is asked for, so this check also covers the calls above it.
    if (gl_.GetError() == GL_NO_ERROR) return true;
    problem = "the driver reports an error";
    return false;
}

// The context must be current on the destroying thread. `context_` is declared first and therefore
// destroyed last, so `gl_` still works here and in the texture cache's deleter.
GlBackend::~GlBackend() {
    textures_.clear();
    if (blank_) gl_.DeleteTextures(1, &blank_);
    if (program_) gl_.DeleteProgram(program_);
}

bool GlBackend::takeOver() {
    if (!context_->makeCurrent()) return false;
    // Pacing by sleeping is used only when the driver refuses vsync; with both, a frame could wait
    // twice.
    paced_ = !context_->setVsync(true);
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // SDL reports a rate of 0 when it does not know it, which would divide by zero below; 60
    // stands in for that and for a failed query.
    const int hertz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                          ? mode.refresh_rate
                          : 60;
    frameInterval_ =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / hertz));
    nextFrame_ = std::chrono::steady_clock::now();
    fitViewport();
    return true;
}

const std::string& GlBackend::rendererName() const { return context_->rendererName(); }

Vec2 GlBackend::outputSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Keeps the viewport and the shader's `viewSize` in step, and does nothing while the size is
// unchanged. At 800x600, x = 400 lands on 0 in clip space, the middle. The uniform is at least 1
// each way because the shader divides by it.
void GlBackend::fitViewport() {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    gl_.Viewport(0, 0, w, h);
    gl_.Uniform2f(viewSizeUniform_, static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h)));
}

void GlBackend::clear(Color color) {
    // Triangles gathered before the clear are drawn first, with the old viewport, so that they
    // cannot end up on top of it.
    flush();
    fitViewport();  // a frame starts with its clear: the window may have changed size since the last
    const SDL_Color c = toSdlColor(color);  // the SDL back end's 8-bit clear colour
    gl_.ClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
}

unsigned GlBackend::textureFor(const ImagePtr& image) {
    return textures_.forImage(image, [this](const Image& picture) {
        const unsigned texture = upload(gl_, picture.surface());
        if (!texture) Log::warning("Cannot draw the sprite " + picture.name() + ": its picture has no texture");
        return texture;
    });
}

void GlBackend::drawTriangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                              const ImagePtr& image) {
    if (vertices.empty() || indices.empty()) return;
    const unsigned texture = image ? textureFor(image) : blank_;
    if (texture) add(vertices, indices, texture);
}

void GlBackend::add(std::span<const SDL_Vertex> vertices, std::span<const int> indices, unsigned texture) {
    // The flush must come before the new texture is stored, since it binds `batchTexture_` for the
    // triangles already gathered.
    if (texture != batchTexture_) {
        flush();
        batchTexture_ = texture;
    }
    // Indices count from the caller's first vertex, so they are shifted to where its vertices land
    // in the batch: with 4 vertices already there, 0, 1, 2 become 4, 5, 6.
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (const int index : indices) indices_.push_back(base + index);
}

void GlBackend::drawTextLine(std::string_view line, float pixelSize, bool bold, Vec2 topLeft, Color color) {
    // The key leaves out the colour: glyphs are rendered white and tinted by the vertices, so one
    // texture serves a line in every colour.
    const auto* text = textures_.forText(line, FontCache::pixelSize(pixelSize), bold, [&] {
        TextureCache<unsigned>::Text made;
        if (SurfacePtr surface = FontCache::renderWhite(line, pixelSize, bold)) {
            made.texture = upload(gl_, surface.get());
            made.width = surface->w;
            made.height = surface->h;
        }
        return made;
    });
    if (!text) return;
    // Whole pixels keep the glyphs as sharp as the font rendered them.
    const float x = std::round(topLeft.x), y = std::round(topLeft.y);
    const float w = static_cast<float>(text->width), h = static_cast<float>(text->height);
    const SDL_Color tint = toSdlColor(color);
    const SDL_Vertex quad[] = {
        {{x, y}, tint, {0, 0}}, {{x + w, y}, tint, {1, 0}}, {{x + w, y + h}, tint, {1, 1}}, {{x, y + h}, tint, {0, 1}}};
    // Two triangles share the diagonal from the top left corner (0) to the bottom right (2).
    const int corners[] = {0, 1, 2, 0, 2, 3};
    add(quad, corners, text->texture);
}

// Const so that `readPixels` can call it, which is why the batch members are mutable.
void GlBackend::flush() const {
    if (indices_.empty()) return;
    // Bound again each time, because an upload since the last draw leaves its own texture bound.
    gl_.BindTexture(GL_TEXTURE_2D, batchTexture_);
    // The vectors may have moved while growing, so the attribute pointers are set afresh for each
    // draw.
    const auto* base = reinterpret_cast<const unsigned char*>(vertices_.data());
    constexpr GLsizei stride = sizeof(SDL_Vertex);
    gl_.VertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(SDL_Vertex, position));
    // GL_TRUE scales the colour bytes to 0..1, so 255 reaches the shader as 1.0.
    gl_.VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(SDL_Vertex, color));
    gl_.VertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(SDL_Vertex, tex_coord));
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, indices_.data());
    // DrawElements has finished with client memory when it returns, so the lists can be emptied;
    // they keep their capacity for the next batch.
    vertices_.clear();
    indices_.clear();
}

void GlBackend::present() {
    flush();
    context_->swapBuffers();
    if (!paced_) return;
    const auto now = std::chrono::steady_clock::now();
    // The deadline advances by a fixed step, so small delays do not add up. At 60 Hz the step is
    // about 16.7 ms: a frame 3 ms late is not slept for and the next deadline stays put, while one
    // 20 ms late restarts the schedule from now.
    nextFrame_ += frameInterval_;
    if (nextFrame_ > now)
        std::this_thread::sleep_until(nextFrame_);
    else if (now - nextFrame_ > frameInterval_)
        nextFrame_ = now;  // a slow frame: the next ones are not hurried to catch up
}

void GlBackend::endFrame() { textures_.endFrame(); }

// Reads the back buffer, whose contents are undefined after a swap, so call it before `present`.
// The size is the one the last `fitViewport` saw, matching what was drawn.
SurfacePtr GlBackend::readPixels() const {
    flush();
    const int w = width_, h = height_;
    SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    std::vector<unsigned char> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (!picture || rows.empty()) {
        Log::error("Cannot make the screenshot: " + std::string(picture ? "the window has no size" : SDL_GetError()));
        return nullptr;
    }
    // Rows of four-byte pixels already end on a multiple of 4, so `rows` has no padding, unlike
    // the surface, which is stepped by its pitch.
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl_.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL counts rows from the bottom.
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    // Flips the picture: with 600 rows, row 0 of the surface comes from row 599 of the buffer.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<unsigned char*>(picture->pixels) + static_cast<std::size_t>(y) * picture->pitch,
                    rows.data() + static_cast<std::size_t>(h - 1 - y) * rowBytes, rowBytes);
    return picture;
}

}  // namespace engine
