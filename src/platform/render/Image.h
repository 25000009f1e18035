#pragma once

#include <string>

struct SDL_Surface;

namespace engine {

// A decoded picture in memory (RGBA, 8 bits a channel). Needs no display: its size serves the
// headless bounds, and each drawing back end makes its own texture from it when it draws it.
class Image final {
public:
    // Takes ownership of the surface.
    Image(std::string name, SDL_Surface* surface);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Surface* surface() const { return surface_; }

private:
    std::string name_;
    SDL_Surface* surface_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
