#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Rect.h"
#include "platform/render/SliceBorder.h"

namespace engine {

// Where the pieces of a picture go when it is stretched by nine slices or repeated over an area.
// The area is a box with y growing downwards (pixels, or local units turned upside down), and
// every piece carries the part of the picture it shows (texture coordinates 0 to 1).
class ImageLayout final {
public:
    struct Piece {
        Vec2 min;  // top-left
        Vec2 max;  // bottom-right
        Rect uv;   // x, y: the picture's top-left coordinates; w, h: its extent
    };

    ImageLayout() = delete;

    // `border` is in the box's units, `imageBorder` in the picture's pixels. A box smaller than
    // its borders shrinks them evenly.
    static void sliced(Vec2 min, Vec2 max, const SliceBorder& border, const SliceBorder& imageBorder,
                       Vec2 imageSize, std::vector<Piece>& out);
    // Whole tiles of `tileSize` from the top-left, the last row and column cut off.
    static void tiled(Vec2 min, Vec2 max, Vec2 tileSize, std::vector<Piece>& out);

    // The most pieces a tiled area is cut into; a tiny tile size stretches the last ones.
    static constexpr int kMostTiles = 4096;
};

}  // namespace engine
