#pragma once

#include "platform/engine/Reflect.h"
#include "platform/render/Renderer.h"

// The smallest concrete Renderer: gives a part a tint for colour tracks to drive.
class TintProbe final : public engine::Renderer {
    ENGINE_COMPONENT(TintProbe, engine::Renderer)
public:
    engine::Bounds worldBounds() const override { return {}; }
    void draw(engine::RenderContext&) const override {}
};
