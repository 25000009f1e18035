#pragma once

#include "platform/engine/Entity.h"

// Small helpers on the entity tree.
class TransformEx final {
public:
    TransformEx() = delete;
    // Asks for every child of `transform` to be destroyed (they go at the end of the frame) and
    // returns `transform`.
    static engine::Entity& Clear(engine::Entity& transform) {
        for (const auto& child : transform.children()) child->destroy();
        return transform;
    }
};
