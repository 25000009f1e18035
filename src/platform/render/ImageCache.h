#pragma once

#include <memory>
#include <string_view>

#include "platform/render/Image.h"

namespace engine {

// Pictures by resource path: "Sprites/Coin" is assets/resources/Sprites/Coin.png, decoded once.
// A missing or unreadable picture is a warning (once per path) and an empty result.
class ImageCache final {
public:
    ImageCache() = delete;

    static std::shared_ptr<const Image> load(std::string_view resourcePath);
    static void clear();
};

}  // namespace engine
