/*
 * Looks up both fixtures' layers by slot and asks the layer table about them.
 */
#include "platform/physics/LayerFilter.h"

#include "platform/engine/Layers.h"
#include "platform/physics/ColliderRegistry.h"

namespace engine {

bool LayerFilter::allows(const b2Fixture& a, const b2Fixture& b) const {
    return layers_.collides(registry_.layerOf(a), registry_.layerOf(b));
}

}  // namespace engine
