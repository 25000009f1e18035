/*
 * Sets the output size, each side at least one pixel: (0, 480) becomes (1, 480).
 */
#include "platform/render/null/NullBackend.h"

#include <algorithm>

namespace engine {

void NullBackend::setOutputSize(int width, int height) {
    size_ = {static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height))};
}

}  // namespace engine
