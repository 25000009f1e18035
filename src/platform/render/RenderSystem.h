#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineModules.h"
#include "platform/engine/System.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderOrder.h"
#include "platform/render/Surface.h"
#include "platform/render/ViewChecks.h"

namespace engine {

class Camera;
class Window;
class World;

// Draws the frame: clears with the main camera's background, draws every camera's view of the
// renderers (by depth; renderers by sortingOrder, then tree order), then the screen-space
// overlays (the UI), then tells entities that left every view. On a window it draws through the
// window's renderer and presents. Headless (the null back end) the frame is not drawn, only its
// bounds and view checks are worked out, the same as on a window; captureFrame() draws it when a
// picture is wanted.
class RenderSystem final : public System {
public:
    using OverlayId = int;
    // A screen-space pass drawn after the world, in output pixels.
    using Overlay = std::function<void(Painter&)>;

    RenderSystem(World& world, const SystemOptions& options);
    ~RenderSystem() override;

    void render() override;

    // Overlays draw lowest order first, equal orders in the order they were added.
    OverlayId addOverlay(Overlay overlay, int order = 0);
    void removeOverlay(OverlayId id);

    // The whole frame as it stands (world and overlays) through any painter: no view checks, no
    // present. The screenshot and the frame benchmark use it.
    void drawFrame(Painter& painter);
    // The frame as a picture: read back from the window, or headless drawn onto a software
    // renderer over a picture of the run's size (no display needed). nullptr on failure.
    SurfacePtr captureFrame();
    // captureFrame() as a PNG file; false (and an error line) on failure.
    bool saveScreenshot(const std::string& file);
    // Draws and presents without advancing anything (keeps a paused window's picture).
    void redraw();

    bool headless() const { return window_ == nullptr; }
    Vec2 outputSize() const;
    // Headless only: the size of the frame the cameras see (tests of other aspects).
    void setHeadlessSize(int width, int height);
    // The active and enabled renderers in the order they draw, as the scenes stand now.
    std::vector<Renderer*> drawOrder();
    // The kept order as the last frame left it (its work counts, for tests and benchmarks).
    const RenderOrder& renderOrder() const { return order_; }

private:
    struct OverlayEntry {
        OverlayId id;
        int order;
        Overlay draw;
    };

    // The order brought up to date, and the bounds of each of its active and enabled entries.
    void collect();
    void drawWorld(Painter& painter, const std::vector<Camera*>& cameras);
    void drawOverlays(Painter& painter);
    void updateScreen();

    World& world_;
    Window* window_ = nullptr;  // the window the back end below draws, if any
    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<Painter> painter_;
    ViewChecks viewChecks_;
    RenderOrder order_;
    std::vector<Bounds> bounds_;  // of order_'s entries, while a frame is drawn
    std::vector<OverlayEntry> overlays_;
    OverlayId nextOverlay_ = 1;
};

}  // namespace engine
