/*
 * Checks how a camera maps between pixels and world units, and which camera counts as the main
 * one. The tests build a fresh TestWorld, add cameras through addCamera and compare the results
 * with values worked out by hand. Pixels start at the top left with y growing downwards, while
 * world y grows upwards, and the camera's size is half the height it shows. Where no output size
 * is passed, the camera takes the one set on the render system.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/Screen.h"
#include "support/TestWorld.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using render_test::addCamera;

struct ViewCase {
    const char* name;
    Vec2 output;
    Vec3 position;
    float size;
};

// The outputs are wide, tall and odd-sized, and the cameras sit off the origin, so a swapped axis
// or a forgotten offset shows up in at least one case.
const ViewCase kViews[] = {
    {"level 16:9", {1280, 720}, {0, 0, -10}, 6.0f},
    {"portrait, moved", {720, 1280}, {3, -2, -10}, 6.0f},
    {"4:3, zoomed in", {1024, 768}, {-5.5f, 10, -10}, 3.0f},
    {"ultrawide far away", {2560, 1080}, {100, 0.25f, -10}, 6.0f},
    {"odd size, camera in the plane", {333, 241}, {0, 0, 0}, 1.5f},
};

TEST(CameraTest, ScreenAndWorldPointsRoundTripAtEveryAspect) {
    for (const ViewCase& v : kViews) {
        SCOPED_TRACE(v.name);
        testing_support::TestWorld tw;
        const engine::Camera& camera = addCamera(tw.world(), v.position, v.size);
        const float aspect = v.output.x / v.output.y;

        const Vec2 centre = camera.screenToWorld(v.output * 0.5f, v.output);
        EXPECT_NEAR(centre.x, v.position.x, 1e-4f);
        EXPECT_NEAR(centre.y, v.position.y, 1e-4f);
        // Pixel y 0 is the top edge, one full size above the camera: for the portrait case -2 + 6
        // = 4.
        EXPECT_NEAR(camera.screenToWorld({v.output.x * 0.5f, 0.0f}, v.output).y, v.position.y + v.size, 1e-4f);
        const Vec2 bottomLeft = camera.screenToWorld({0.0f, v.output.y}, v.output);
        // Half the width is size times aspect. For the ultrawide case that is 6 * 2560 / 1080 =
        // 14.22, so the left edge lies at about 85.78. The larger numbers in x are given a wider
        // tolerance than y.
        EXPECT_NEAR(bottomLeft.x, v.position.x - v.size * aspect, 1e-3f);
        EXPECT_NEAR(bottomLeft.y, v.position.y - v.size, 1e-4f);

        const engine::Bounds view = camera.viewBounds(v.output);
        EXPECT_NEAR(view.min.x, v.position.x - v.size * aspect, 1e-3f);
        EXPECT_NEAR(view.max.y, v.position.y + v.size, 1e-4f);

        for (const Vec2 pixel : {Vec2{0, 0}, Vec2{17, 5}, v.output * 0.25f, Vec2{v.output.x - 1, v.output.y - 3}}) {
            const Vec2 world = camera.screenToWorld(pixel, v.output);
            const Vec2 back = camera.worldToScreen(Vec3(world, 0.0f), v.output);
            EXPECT_NEAR(back.x, pixel.x, 2e-3f);
            EXPECT_NEAR(back.y, pixel.y, 2e-3f);
            // Depth does not move a point on an orthographic screen.
            EXPECT_EQ(camera.worldToScreen(Vec3(world, 5.0f), v.output), back);
        }
    }
}

TEST(CameraTest, WorldUpIsScreenUpAndTheLevelShowsTwelveUnitsOfHeight) {
    testing_support::TestWorld tw;
    const engine::Camera& camera = addCamera(tw.world(), {0, 0, -10});
    const Vec2 output{1280, 720};
    EXPECT_LT(camera.worldToScreen({0, 1}, output).y, camera.worldToScreen({0, 0}, output).y);
    EXPECT_GT(camera.worldToScreen({1, 0}, output).x, camera.worldToScreen({0, 0}, output).x);
    // 720 pixels over 2 * 6 units of height give 60 pixels per unit, and 1280 / 60 gives the
    // 21.333 units of width below.
    EXPECT_FLOAT_EQ(camera.viewTransform(output).pixelsPerUnit, 60.0f);
    EXPECT_NEAR(camera.viewBounds(output).max.x - camera.viewBounds(output).min.x, 21.333f, 1e-3f);
}

TEST(CameraTest, DefaultsFollowTheRenderersOutputSize) {
    testing_support::TestWorld tw;
    const engine::Camera& camera = addCamera(tw.world(), {4, 1, -10}, 5.0f);
    // Set after the camera was made: the calls without an output argument must follow the current
    // size, not the one at creation.
    render_test::renderSystem(tw.world()).setHeadlessSize(500, 1000);
    EXPECT_EQ(engine::Screen::size(), (Vec2{500, 1000}));
    EXPECT_FLOAT_EQ(camera.aspect(), 0.5f);
    // The half width is 5 * 0.5 = 2.5, to the right of the camera's x of 4.
    EXPECT_NEAR(camera.viewBounds().max.x, 4.0f + 2.5f, 1e-4f);
    EXPECT_NEAR(camera.screenToWorld({250, 0}).y, 6.0f, 1e-4f);
}

TEST(CameraTest, MainIsTheActiveCameraTaggedMainCamera) {
    testing_support::TestWorld tw;
    EXPECT_EQ(engine::Camera::main(), nullptr);
    engine::Camera& other = addCamera(tw.world(), {}, 6.0f, engine::Color::black(), false);
    EXPECT_EQ(engine::Camera::main(), nullptr) << "an untagged camera is not the main one";
    engine::Camera& main = addCamera(tw.world(), {});
    EXPECT_EQ(engine::Camera::main(), &main);
    main.setEnabled(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
    main.setEnabled(true);
    main.entity().setActive(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
    main.entity().setActive(true);
    EXPECT_EQ(engine::Camera::main(), &main);
    main.entity().destroy();
    // The checks for the destroyed camera come after a frame has run, and the reference main is
    // not used again.
    tw.frame();
    EXPECT_EQ(engine::Camera::main(), nullptr);
    EXPECT_EQ(engine::Camera::allCameras(), std::vector<engine::Camera*>{&other});
}

TEST(CameraTest, AZeroSizeDoesNotDivideByZero) {
    testing_support::TestWorld tw;
    engine::Camera& camera = addCamera(tw.world(), {});
    // With no height to show, a plain 720 / (2 * 0) would be infinite. The test asks only for
    // finite coordinates, not for particular ones.
    camera.orthographicSize = 0.0f;
    const Vec2 p = camera.screenToWorld({10, 10}, {1280, 720});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
