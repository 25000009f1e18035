#pragma once

#include "render/Renderer.h"

namespace engine {

// One renderer of the frame being drawn and its world box, taken once per frame. Lives only
// while the frame is drawn (nothing is destroyed before the end of the frame).
struct RenderItem {
    Renderer* renderer = nullptr;
    Bounds bounds;
};

}  // namespace engine
