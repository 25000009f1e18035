/*
 * Cuts a box into pieces and pairs each with the part of the picture it shows, either as a three
 * by three grid with fixed borders or as repeated tiles. Both methods append to out without
 * clearing it.
 */
#include "platform/render/ImageLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Shrinks a pair of borders to fit the span between them.
void fit(float& a, float& b, float span) {
    const float total = a + b;
    if (total > span && total > 0.0f) {
        // Borders of 30 and 10 in a span of 20 give k = 0.5, so they become 15 and 5 and meet
        // exactly.
        const float k = span / total;
        a *= k;
        b *= k;
    }
}
}  // namespace

void ImageLayout::sliced(Vec2 min, Vec2 max, const SliceBorder& border, const SliceBorder& imageBorder,
                         Vec2 imageSize, std::vector<Piece>& out) {
    // Only the box's borders shrink; the picture's stay whole, so a corner is squeezed, not
    // cropped.
    SliceBorder b = border;
    fit(b.left, b.right, max.x - min.x);
    fit(b.top, b.bottom, max.y - min.y);
    const float xs[4] = {min.x, min.x + b.left, max.x - b.right, max.x};
    const float ys[4] = {min.y, min.y + b.top, max.y - b.bottom, max.y};
    const float w = std::max(1.0f, imageSize.x), h = std::max(1.0f, imageSize.y);
    const float us[4] = {0.0f, imageBorder.left / w, 1.0f - imageBorder.right / w, 1.0f};
    const float vs[4] = {0.0f, imageBorder.top / h, 1.0f - imageBorder.bottom / h, 1.0f};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // A missing border or a closed-up middle leaves an empty cell, which gets no piece.
            if (xs[col + 1] - xs[col] <= 0.0f || ys[row + 1] - ys[row] <= 0.0f) continue;
            out.push_back({{xs[col], ys[row]},
                           {xs[col + 1], ys[row + 1]},
                           {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]}});
        }
    }
}

void ImageLayout::tiled(Vec2 min, Vec2 max, Vec2 tileSize, std::vector<Piece>& out) {
    const Vec2 area = max - min;
    if (area.x <= 0.0f || area.y <= 0.0f) return;
    Vec2 tile{std::abs(tileSize.x), std::abs(tileSize.y)};
    // Keep the count bounded: a tile too small for the area grows until the pieces fit.
    const float side = std::sqrt(static_cast<float>(kMostTiles));
    // side is 64, so an area 640 wide with tiles of 5 would need 128 columns and the tile grows to
    // 10. The negated test also catches zero and NaN.
    if (!(tile.x > 0.0f) || area.x / tile.x > side) tile.x = area.x / side;
    if (!(tile.y > 0.0f) || area.y / tile.y > side) tile.y = area.y / side;
    // The small margin keeps rounding in the repeated sum from adding a sliver at the edge.
    for (float y = min.y; y < max.y - 1e-6f; y += tile.y) {
        const float y1 = std::min(max.y, y + tile.y);
        for (float x = min.x; x < max.x - 1e-6f; x += tile.x) {
            const float x1 = std::min(max.x, x + tile.x);
            // A cut tile shows only its share of the picture: 4 units left of a 10 unit tile give
            // an extent of 0.4.
            out.push_back({{x, y}, {x1, y1}, {0.0f, 0.0f, (x1 - x) / tile.x, (y1 - y) / tile.y}});
        }
    }
}

}  // namespace engine
