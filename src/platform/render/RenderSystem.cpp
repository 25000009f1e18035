#include "render/RenderSystem.h"

#include "engine/Time.h"

#include <SDL_image.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "render/Camera.h"
#include "render/Palette.h"
#include "render/RenderContext.h"
#include "render/Screen.h"
#include "render/null/NullBackend.h"
#include "render/sdl/SdlBackend.h"

namespace engine {

RenderSystem::RenderSystem(World& world, const SystemOptions& options) : world_(world) {
    if (!options.headless && options.renderer) {
        auto backend = std::make_unique<SdlBackend>(options.renderer);
        window_ = backend.get();
        backend_ = std::move(backend);
    } else {
        backend_ = std::make_unique<NullBackend>(options.width, options.height);
    }
    painter_ = std::make_unique<Painter>(*backend_);
    updateScreen();
}

RenderSystem::~RenderSystem() = default;

Vec2 RenderSystem::outputSize() const { return backend_->outputSize(); }

void RenderSystem::setHeadlessSize(int width, int height) {
    if (window_) return;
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
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const OverlayEntry& a, const OverlayEntry& b) { return a.order < b.order; });
    return id;
}

void RenderSystem::removeOverlay(OverlayId id) {
    std::erase_if(overlays_, [id](const OverlayEntry& e) { return e.id == id; });
}

void RenderSystem::collect(std::vector<RenderItem>& items) const {
    for (Renderer* r : world_.findObjectsOfType<Renderer>()) items.push_back({r, r->worldBounds()});
    std::stable_sort(items.begin(), items.end(), [](const RenderItem& a, const RenderItem& b) {
        return a.renderer->sortingOrder < b.renderer->sortingOrder;
    });
}

void RenderSystem::render() {
    updateScreen();  // a window may have been resized or moved to another screen
    std::vector<RenderItem> items;
    collect(items);
    const std::vector<Camera*> cameras = Camera::allCameras();
    // Headless, nobody sees the frame and no game rule depends on its pixels: only the bounds
    // and view checks are worked out, which keeps long headless replays fast. A screenshot
    // draws the frame on demand (captureFrame). A fast-forward shows only its last frame.
    if (window_ && Time::drawsFrame()) {
        drawWorld(*painter_, items, cameras);
        drawOverlays(*painter_);
        painter_->flush();
        backend_->present();
        backend_->endFrame();
    }
    std::vector<Bounds> views;
    for (const Camera* camera : cameras) views.push_back(camera->viewBounds(backend_->outputSize()));
    viewChecks_.update(views, items);
}

void RenderSystem::drawWorld(Painter& painter, const std::vector<RenderItem>& items,
                             const std::vector<Camera*>& cameras) {
    const Camera* main = Camera::main();
    if (!main && !cameras.empty()) main = cameras.front();
    painter.clear(main ? main->backgroundColor : Palette::skyBottom);
    for (const Camera* camera : cameras) {
        RenderContext context(painter, camera->viewTransform(painter.outputSize()));
        const Bounds view = context.viewBounds();
        for (const RenderItem& item : items)
            if (item.bounds.overlaps(view)) item.renderer->draw(context);
    }
}

void RenderSystem::drawOverlays(Painter& painter) {
    // Copied: an overlay may add or remove overlays while it draws.
    const std::vector<OverlayEntry> overlays = overlays_;
    for (const OverlayEntry& overlay : overlays) {
        painter.flush();
        overlay.draw(painter);
    }
}

void RenderSystem::drawFrame(Painter& painter) {
    std::vector<RenderItem> items;
    collect(items);
    drawWorld(painter, items, Camera::allCameras());
    drawOverlays(painter);
    painter.flush();
}

void RenderSystem::redraw() {
    drawFrame(*painter_);
    backend_->present();
}

SurfacePtr RenderSystem::captureFrame() {
    if (window_) {
        drawFrame(*painter_);
        return window_->readPixels();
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
    if (IMG_SavePNG(picture.get(), file.c_str()) != 0) {
        Log::error("Cannot write " + file + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
