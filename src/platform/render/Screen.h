#pragma once

#include "platform/engine/Math.h"

namespace engine {

// The size of what is drawn, in output pixels: the renderer's output on a window (on high-DPI
// screens larger than the window's size in points), the run's size headless. The render system
// keeps it current; cameras take their aspect from it and input converts to it.
class Screen final {
public:
    Screen() = delete;

    static int width() { return width_; }
    static int height() { return height_; }
    static Vec2 size() { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // Sizes below one pixel are taken as one, so an aspect is always defined.
    static void setSize(int width, int height) {
        width_ = width < 1 ? 1 : width;
        height_ = height < 1 ? 1 : height;
    }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
};

}  // namespace engine
