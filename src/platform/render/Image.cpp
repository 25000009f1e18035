/*
 * Takes over an SDL surface, copies its size (zero for a null one) and frees it on destruction.
 */
#include "platform/render/Image.h"

#include <SDL.h>

namespace engine {

Image::Image(std::string name, SDL_Surface* surface) : name_(std::move(name)), surface_(surface) {
    if (surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
    }
}

Image::~Image() {
    if (surface_) SDL_FreeSurface(surface_);
}

}  // namespace engine
