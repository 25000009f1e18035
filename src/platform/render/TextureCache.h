#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/Image.h"

struct SDL_Surface;

namespace engine {

// The textures a drawing back end made for pictures and for lines of text, whatever a texture is
// to it (an SDL texture, an OpenGL name). A picture's texture stands for that picture only while
// it lives: a new picture at the same address gets its own. Text is rendered white once per line,
// size and weight (the colour is a tint); a line not drawn for a few seconds is let go.
template <class Texture>
class TextureCache final {
public:
    struct Text {
        Texture texture{};
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };
    using Destroy = std::function<void(Texture)>;

    explicit TextureCache(Destroy destroy) : destroy_(std::move(destroy)) {}
    ~TextureCache() { clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The picture's texture; `make(image)` makes one when there is none yet (an empty texture:
    // could not, and the picture is not drawn).
    template <class Make>
    Texture forImage(const std::shared_ptr<const Image>& image, Make&& make) {
        auto it = images_.find(image.get());
        if (it != images_.end() && it->second.image.lock() == image) return it->second.texture;
        if (it != images_.end()) {
            destroy_(it->second.texture);
            images_.erase(it);
        }
        const Texture texture = make(*image);
        if (texture) images_[image.get()] = {image, texture};
        return texture;
    }

    // The texture of a line at a font size in whole pixels; `make()` gives a Text for it (with an
    // empty texture when it could not).
    template <class Make>
    const Text* forText(std::string_view line, int size, bool bold, Make&& make) {
        if (line.empty()) return nullptr;
        std::string key = textKey(line, size, bold);
        if (auto it = texts_.find(key); it != texts_.end()) {
            it->second.lastUsed = frame_;
            return &it->second;
        }
        Text text = make();
        if (!text.texture) return nullptr;
        text.lastUsed = frame_;
        return &(texts_[std::move(key)] = text);
    }

    // After each frame.
    void endFrame() {
        ++frame_;
        if (frame_ % kSweepEvery != 0) return;
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (it->second.lastUsed + kTextKeptFrames < frame_) {
                destroy_(it->second.texture);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void clear() {
        for (auto& [key, entry] : images_) destroy_(entry.texture);
        for (auto& [key, entry] : texts_) destroy_(entry.texture);
        images_.clear();
        texts_.clear();
    }

private:
    static constexpr std::uint64_t kTextKeptFrames = 180;  // a text not drawn for ~3 s is let go
    static constexpr std::uint64_t kSweepEvery = 60;

    struct ImageTexture {
        std::weak_ptr<const Image> image;
        Texture texture{};
    };

    static std::string textKey(std::string_view line, int size, bool bold) {
        std::string key;
        key.reserve(line.size() + 8);
        key += bold ? 'B' : 'R';
        key += std::to_string(size);
        key += ':';
        key += line;
        return key;
    }

    Destroy destroy_;
    std::unordered_map<const Image*, ImageTexture> images_;
    std::unordered_map<std::string, Text> texts_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
