#pragma once

#include <box2d/box2d.h>

namespace engine {

class ColliderRegistry;
class LayerTable;

// Which fixtures may touch: the layer collision matrix over all 32 layers (Box2D's own filter bits
// have only 16). Box2D asks it before making a contact; the engine's own overlap tests between
// non-dynamic bodies ask it too, so both agree.
class LayerFilter final : public b2ContactFilter {
public:
    LayerFilter(const LayerTable& layers, const ColliderRegistry& registry) : layers_(layers), registry_(registry) {}

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return allows(*a, *b); }
    bool allows(const b2Fixture& a, const b2Fixture& b) const;

private:
    const LayerTable& layers_;
    const ColliderRegistry& registry_;
};

}  // namespace engine
