/*
 * Draws a frame as one pass: the kept draw order is refreshed, each renderer's world box is taken,
 * the cameras' views are drawn, then the overlays. The order and `bounds_` are parallel lists
 * matched by index, so they must be filled together and the boxes dropped once the frame is done.
 * Normal frames then feed the cameras' views to the view checks, while captures and redraws share
 * the drawing but skip those checks.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/LateLibraries.h"
#include "platform/render/Palette.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Screen.h"
#include "platform/render/null/NullBackend.h"
#include "platform/render/Window.h"
#include "platform/render/sdl/SdlBackend.h"

namespace engine {

RenderSystem::RenderSystem(World& world, const SystemOptions& options) : world_(world) {
    if (!options.headless && options.window) backend_ = options.window->makeBackend();
    // `window_` is set only when the window gave a back end, so a null `window_` also means that
    // `backend_` is a NullBackend.
    if (backend_)
        window_ = options.window;
    else
        backend_ = std::make_unique<NullBackend>(options.width, options.height);
    painter_ = std::make_unique<Painter>(*backend_);
    updateScreen();
}

RenderSystem::~RenderSystem() = default;

Vec2 RenderSystem::outputSize() const { return backend_->outputSize(); }

void RenderSystem::setHeadlessSize(int width, int height) {
    if (window_) return;
    // The cast relies on the constructor's pairing: without a window, the back end is the null
    // one.
    static_cast<NullBackend&>(*backend_).setOutputSize(width, height);
    updateScreen();
}

void RenderSystem::updateScreen() {
    const Vec2 size = backend_->outputSize();
    Screen::setSize(static_cast<int>(size.x), static_cast<int>(size.y));
}

RenderSystem::OverlayId RenderSystem::addOverlay(Overlay overlay, int order) {
    const OverlayId id = nextOverlay_++;
    overlays_.push_back({id, order, std::move(overlay)});
    // The new entry starts at the back and the sort is stable, so it lands after its equals:
    // adding order 0 to 0, 5 gives 0, new 0, 5.
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const OverlayEntry& a, const OverlayEntry& b) { return a.order < b.order; });
    return id;
}

void RenderSystem::removeOverlay(OverlayId id) {
    std::erase_if(overlays_, [id](const OverlayEntry& e) { return e.id == id; });
}

void RenderSystem::collect() {
    order_.refresh(world_.activeScene(), world_.persistentScene());
    bounds_.clear();
    // Inactive renderers get an empty box instead of being skipped, which keeps `bounds_[i]` in
    // step with `entries()[i]`; an empty box overlaps no view, so they are not drawn.
    for (const RenderOrder::Entry& entry : order_.entries())
        bounds_.push_back(entry.renderer->isActiveAndEnabled() ? entry.renderer->worldBounds() : Bounds::empty());
}

std::vector<Renderer*> RenderSystem::drawOrder() {
    order_.refresh(world_.activeScene(), world_.persistentScene());
    std::vector<Renderer*> out;
    for (const RenderOrder::Entry& entry : order_.entries())
        if (entry.renderer->isActiveAndEnabled()) out.push_back(entry.renderer);
    return out;
}

void RenderSystem::render() {
    updateScreen();  // a window may have been resized or moved to another screen
    const std::vector<Camera*> cameras = Camera::allCameras();
    // Headless, nobody sees the frame and no game rule depends on its pixels: only the view
    // checks are worked out (from the bounds they need), which keeps long headless replays fast;
    // with no camera there are none, and the draw order waits until something asks for it.
    // A screenshot draws the frame on demand (captureFrame). A fast-forward shows only its last
    // frame.
    const bool draws = window_ && Time::drawsFrame();
    if (draws) {
        collect();
        drawWorld(*painter_, cameras);
        drawOverlays(*painter_);
        painter_->flush();
        backend_->present();
        backend_->endFrame();
    } else if (!cameras.empty()) {
        // Also taken on a window during frames that a fast-forward does not show.
        order_.refresh(world_.activeScene(), world_.persistentScene());
    }
    std::vector<Bounds> views;
    for (const Camera* camera : cameras) views.push_back(camera->viewBounds(backend_->outputSize()));
    viewChecks_.update(views, order_, draws ? std::span<const Bounds>(bounds_) : std::span<const Bounds>());
    bounds_.clear();
}

void RenderSystem::drawWorld(Painter& painter, const std::vector<Camera*>& cameras) {
    const Camera* main = Camera::main();
    if (!main && !cameras.empty()) main = cameras.front();
    // Cleared once, before the loop, so a later camera draws over the earlier ones instead of
    // wiping them.
    painter.clear(main ? main->backgroundColor : Palette::skyBottom);
    const std::span<const RenderOrder::Entry> entries = order_.entries();
    for (const Camera* camera : cameras) {
        RenderContext context(painter, camera->viewTransform(painter.outputSize()));
        const Bounds view = context.viewBounds();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (bounds_[i].overlaps(view)) entries[i].renderer->draw(context);
    }
}

void RenderSystem::drawOverlays(Painter& painter) {
    // Copied: an overlay may add or remove overlays while it draws.
    const std::vector<OverlayEntry> overlays = overlays_;
    for (const OverlayEntry& overlay : overlays) {
        // Flushes what came before each overlay; the last overlay's own output is left to the
        // caller's flush.
        painter.flush();
        overlay.draw(painter);
    }
}

// Must not be called from a renderer's draw(): it refills and then empties `bounds_`, which
// drawWorld() would still be indexing.
void RenderSystem::drawFrame(Painter& painter) {
    collect();
    drawWorld(painter, Camera::allCameras());
    drawOverlays(painter);
    painter.flush();
    bounds_.clear();
}

void RenderSystem::redraw() {
    drawFrame(*painter_);
    backend_->present();
}

SurfacePtr RenderSystem::captureFrame() {
    if (window_) {
        // Read back without a present() in between, as SDL does not promise the back buffer's
        // contents after one.
        drawFrame(*painter_);
        return backend_->readPixels();
    }
    const Vec2 size = backend_->outputSize();
    auto target = SdlBackend::overSurface(static_cast<int>(size.x), static_cast<int>(size.y));
    if (!target) return nullptr;
    Painter painter(*target);
    drawFrame(painter);
    return target->readPixels();
}

bool RenderSystem::saveScreenshot(const std::string& file) {
    const SurfacePtr picture = captureFrame();
    if (!picture) return false;
    std::string problem;
    const ImageApi* img = imageApi(&problem);
    // Two failures meet here: without the image library the reason is in `problem`, while a failed
    // write leaves its reason in SDL's error.
    if (!img || img->savePng(picture.get(), file.c_str()) != 0) {
        Log::error("Cannot write " + file + ": " + (img ? SDL_GetError() : problem));
        return false;
    }
    return true;
}

}  // namespace engine
