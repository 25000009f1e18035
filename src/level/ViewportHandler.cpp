/*
 * Derives the camera's orthographic size from UnitsSize, then computes the visible rectangle from
 * it. The results are a snapshot: after the camera moves or the aspect changes, Setup must run
 * again.
 */
#include "level/ViewportHandler.h"

#include "platform/render/Camera.h"

void ViewportHandler::reflect(engine::Reflect<ViewportHandler>& r) {
    r.field("UnitsSize", &ViewportHandler::UnitsSize).field("constraint", &ViewportHandler::constraint);
}

void ViewportHandler::Setup() {
    // A camera already set wins, then one on this entity, then the main camera; with none, all
    // values stay as they were.
    if (!camera) camera = getComponent<engine::Camera>();
    if (!camera) camera = engine::Camera::main();
    if (!camera) return;
    const float aspect = camera->aspect();
    // Landscape example: 16 units at 4:3 give 16 / 1.333 / 2 = 6, so the view is 12 high and 16
    // wide.
    camera->orthographicSize =
        constraint == Constraint::Portrait ? UnitsSize / 2.0f : UnitsSize / aspect / 2.0f;

    height = 2.0f * camera->orthographicSize;
    width = height * aspect;
    const engine::Vec3 c = camera->entity().position();
    const float hw = width / 2.0f, hh = height / 2.0f;
    TopLeft = {c.x - hw, c.y + hh, 0.0f};
    TopCenter = {c.x, c.y + hh, 0.0f};
    TopRight = {c.x + hw, c.y + hh, 0.0f};
    MiddleLeft = {c.x - hw, c.y, 0.0f};
    MiddleCenter = {c.x, c.y, 0.0f};
    MiddleRight = {c.x + hw, c.y, 0.0f};
    BottomLeft = {c.x - hw, c.y - hh, 0.0f};
    BottomCenter = {c.x, c.y - hh, 0.0f};
    BottomRight = {c.x + hw, c.y - hh, 0.0f};
}
