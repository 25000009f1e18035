/*
 * Helpers for render tests: they add cameras, fetch the world's RenderSystem, and read and judge
 * single pixels. For a pixel check, pixelAt reads the colour, looksLike compares it with an engine
 * colour, and describe words the failure. The functions are inline so that several test files can
 * include the header.
 */
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Surface.h"

namespace render_test {

// A camera on an entity tagged "MainCamera" (or not), as level scenes have it.
inline engine::Camera& addCamera(engine::World& world, engine::Vec3 position, float size = 6.0f,
                                 engine::Color background = engine::Color::black(), bool main = true) {
    engine::Entity& e = world.createEntity("Main Camera");
    if (main) e.setTag("MainCamera");
    e.setLocalPosition(position);
    auto& camera = e.addComponent<engine::Camera>();
    camera.orthographicSize = size;
    camera.backgroundColor = background;
    return camera;
}

inline engine::RenderSystem& renderSystem(engine::World& world) {
    auto* system = world.system<engine::RenderSystem>();
    EXPECT_NE(system, nullptr);
    return *system;
}

// The colour of one pixel of an RGBA32 picture.
inline SDL_Color pixelAt(SDL_Surface* s, int x, int y) {
    // Rows are pitch bytes apart, which may be more than width * 4. With a pitch of 16, pixel (2,
    // 1) starts at byte 24. The caller must keep x and y inside the picture.
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline SDL_Color pixelAt(SDL_Surface* s, engine::Vec2 p) {
    // Drops the fraction: (3.9, 2.1) reads pixel (3, 2).
    return pixelAt(s, static_cast<int>(p.x), static_cast<int>(p.y));
}

inline std::string describe(SDL_Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// Within a few steps of 255 per channel (alpha ignored: the frame is opaque).
inline ::testing::AssertionResult looksLike(SDL_Color got, engine::Color want, int tolerance = 3) {
    // Rounds to the nearest step: 0.5 * 255 = 127.5 becomes 128. With the default tolerance 125
    // then passes and 124 fails.
    const int w[3] = {static_cast<int>(std::lround(want.r * 255)), static_cast<int>(std::lround(want.g * 255)),
                      static_cast<int>(std::lround(want.b * 255))};
    const int g[3] = {got.r, got.g, got.b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(w[i] - g[i]) > tolerance)
            return ::testing::AssertionFailure() << "pixel " << describe(got) << " is not (" << w[0] << ", " << w[1]
                                                 << ", " << w[2] << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace render_test
