/*
 * Draws small scenes off screen and checks the colours of chosen pixels. Tests fill a world with
 * renderers, run a frame, capture a picture and translate world points to pixels through the same
 * camera. Most fixture helpers exist to keep that path short. A second fixture does the same with
 * a picture file it writes itself. Frames alone draw nothing in a headless run; drawing happens
 * when a picture is asked for.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Palette.h"
#include "platform/render/Polyline.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "support/TestWorld.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using render_test::looksLike;
using render_test::pixelAt;

const Color kBackground = Color::hex(0x102030);
const Color kRed = Color::hex(0xff0000);
const Color kGreen = Color::hex(0x00ff00);
const Color kBlue = Color::hex(0x0000ff);

// A headless world with a level camera at the origin on a 640x360 frame: 30 pixels per unit,
// world (0, 0) at pixel (320, 180).
class RenderFrameTest : public ::testing::Test {
protected:
    // The size set here must match the {640, 360} used in px(), or the samples would land on the
    // wrong pixels.
    RenderFrameTest() {
        render_test::renderSystem(tw.world()).setHeadlessSize(640, 360);
        camera = &render_test::addCamera(tw.world(), {0, 0, -10}, 6.0f, kBackground);
    }

    // Returns the component so that a test can still change its shape, outline or picture before
    // capture().
    engine::SpriteRenderer& sprite(const char* name, Vec3 position, Vec2 size, Color color, int order = 0) {
        engine::Entity& e = tw.world().createEntity(name);
        e.setPosition(position);
        auto& s = e.addComponent<engine::SpriteRenderer>();
        s.size = size;
        s.color = color;
        s.sortingOrder = order;
        return s;
    }

    // Runs one frame and only then takes the picture. A null picture is reported but does not stop
    // the test here.
    engine::SurfacePtr capture() {
        tw.frame();
        engine::SurfacePtr picture = render_test::renderSystem(tw.world()).captureFrame();
        EXPECT_TRUE(picture);
        return picture;
    }

    // For example (-3.5, 1.5) becomes (320 - 105, 180 - 45) = (215, 135).
    Vec2 px(Vec2 world) const { return camera->worldToScreen(world, {640, 360}); }

    testing_support::TestWorld tw;
    engine::Camera* camera = nullptr;
};

TEST_F(RenderFrameTest, RenderersDrawBySortingOrderThenTreeOrder) {
    sprite("Red", {-1, 0}, {3, 2}, kRed, 2);
    sprite("Ground", {0, 0}, {8, 4}, kGreen, 1);  // later in the tree but a lower order: below
    sprite("Blue", {1, 0}, {3, 2}, kBlue, 2);     // same order as red, later: on top of it
    const auto picture = capture();
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({-3.5f, 1.5f})), kGreen));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({-2.0f, 0.0f})), kRed));
    // Red spans x -2.5 to 0.5 and blue -0.5 to 2.5, so both cover this point and only the tree
    // order decides between them.
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({0.0f, 0.0f})), kBlue));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({2.2f, 0.0f})), kBlue));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({5.0f, 0.0f})), kBackground));
}

TEST_F(RenderFrameTest, AHeadlessScreenshotIsAPngOfTheRunsSizeShowingTheFrame) {
    sprite("Red", {2, 1}, {2, 2}, kRed);
    tw.frame();
    testing_support::TempDir dir;
    const std::string file = dir.file("shot.png");
    ASSERT_TRUE(render_test::renderSystem(tw.world()).saveScreenshot(file));

    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loaded file may come in another pixel format, so it is copied into a fixed one before
    // pixels are read. The copy is owned by the SurfacePtr; the loaded surface has to be freed by
    // hand.
    engine::SurfacePtr picture(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(loaded);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, 640);
    EXPECT_EQ(picture->h, 360);
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({2, 1})), kRed));
    // The square covers x 1 to 3 and y 0 to 2. This point is 3 pixels inside its lower left
    // corner, and the next one is 6 pixels outside its left edge, which pins both place and scale.
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({1.1f, 0.1f})), kRed));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({0.8f, 1})), kBackground));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), 0, 0), kBackground));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), 639, 359), kBackground));
}

TEST_F(RenderFrameTest, ScreenshotToAFolderThatDoesNotExistIsAnErrorNotACrash) {
    // Has to be alive before the save, so that the error is caught.
    engine::LogCapture log;
    tw.frame();
    EXPECT_FALSE(render_test::renderSystem(tw.world()).saveScreenshot("/nonexistent-folder/shot.png"));
    EXPECT_TRUE(log.containsPart(engine::LogLevel::Error, "Cannot write /nonexistent-folder/shot.png"));
}

TEST_F(RenderFrameTest, ShapesFillTheirOwnOutlines) {
    auto& circle = sprite("Coin", {-4, 0}, {3, 3}, kRed);
    circle.shape = engine::SpriteShape::Circle;
    // An L: the notch at the top right must stay empty. Listed from the inner corner's
    // neighbour, so that a fan from the first point would cover part of the notch.
    auto& ell = sprite("Ledge", {2, 0}, {1, 1}, kGreen);
    ell.shape = engine::SpriteShape::Polygon;
    // Points are relative to the entity at (2, 0), so the L's arms cover world x 2 to 5 with y 0
    // to 1, and x 2 to 3 with y 0 to 3.
    ell.points = {{3, 1}, {1, 1}, {1, 3}, {0, 3}, {0, 0}, {3, 0}};
    // A long bar turned upright.
    auto& bar = sprite("Bar", {-1, 0}, {4, 0.4f}, kBlue);
    // Turned, the bar covers y -2 to 2 and is only 0.4 wide. Unturned it would reach from x -3 to
    // 1, which the sample at (-2, 0) would show.
    bar.entity().setRotation(90.0f);
    const auto picture = capture();

    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({-4, 0})), kRed));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({-4, 1.4f})), kRed));
    // The point is 1.84 units from the centre, beyond the radius of 1.5, yet inside the 3x3 box.
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({-4 + 1.3f, 1.3f})), kBackground)) << "a box, not a circle";

    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({2.5f, 2.5f})), kGreen));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({4.5f, 0.5f})), kGreen));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({4.0f, 2.0f})), kBackground)) << "the notch was filled";
    // Locally (1.5, 1.5), which lies inside the first triangle of a fan from the first point, so a
    // fan fill would turn it green.
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({3.5f, 1.5f})), kBackground)) << "the notch was filled";

    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({-1, 1.8f})), kBlue));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({-2.0f, 0})), kBackground)) << "the bar did not turn";
}

TEST_F(RenderFrameTest, OutlinesGradientsAndRoundedCornersFollowTheLook) {
    auto& block = sprite("Stone", {-3, 0}, {4, 4}, engine::Palette::stone);
    block.outline = true;
    block.outlineWidth = 0.3f;  // 9 pixels, centred on the edge
    auto& sky = sprite("Sky", {3, 0}, {4, 4}, kRed);
    // The sprite's own colour is at the top and the gradient colour at the bottom, so halfway down
    // red and blue are each about 128.
    sky.gradientColor = kBlue;
    auto& pill = sprite("Pill", {0, -4}, {4, 2}, kGreen);
    pill.shape = engine::SpriteShape::RoundedRect;
    // Half the height, so the ends are half circles. The corner sample lies 1.34 units from the
    // centre of its arc at (-1, -4), outside the radius of 1.
    pill.cornerRadius = 1.0f;
    const auto picture = capture();

    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({-3, 0})), engine::Palette::stone));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({-3, 2.0f})), engine::Palette::outline));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({-5.0f, 0})), engine::Palette::outline));

    const SDL_Color top = pixelAt(picture.get(), px({3, 1.95f}));
    const SDL_Color middle = pixelAt(picture.get(), px({3, 0}));
    const SDL_Color bottom = pixelAt(picture.get(), px({3, -1.95f}));
    EXPECT_GT(top.r, 240) << render_test::describe(top);
    EXPECT_GT(bottom.b, 240) << render_test::describe(bottom);
    EXPECT_NEAR(middle.r, 128, 8);
    EXPECT_NEAR(middle.b, 128, 8);

    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({0, -4})), kGreen));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({-1.95f, -3.05f})), kBackground)) << "the corner is round";
}

TEST_F(RenderFrameTest, ThePolylineIsAThickLineThroughItsPoints) {
    engine::Entity& rope = tw.world().createEntity("Rope");
    auto& line = rope.addComponent<engine::Polyline>();
    line.color = kRed;
    line.width = 0.4f;  // 12 pixels
    std::vector<Vec2> points;
    // A wave from x = -8 to 8 with a height of 2 and points about 0.41 units apart.
    for (int i = 0; i < 40; ++i) points.push_back({-8.0f + 16.0f * i / 39.0f, 2.0f * std::sin(i * 0.3f)});
    line.setPoints(points);
    const auto picture = capture();

    for (int i : {0, 7, 20, 39}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(looksLike(pixelAt(picture.get(), px(points[static_cast<std::size_t>(i)])), kRed));
    }
    // Across a flat stretch of the curve: 12 pixels wide.
    const Vec2 at = px(points[5]);
    // Point 5 is near the crest, since sin(1.5) is about 0.997, so straight down is across the
    // line. Half the width is 6 pixels: 4 is inside, 10 is outside.
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), at + Vec2{0, 4}), kRed));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), at + Vec2{0, 10}), kBackground));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({0, -4})), kBackground));
}

TEST_F(RenderFrameTest, LineRendererPointsMayBeLocalAndSetOneByOne) {
    engine::Entity& e = tw.world().createEntity("Aim");
    e.setPosition({0, 3, 0});
    auto& line = e.addComponent<engine::LineRenderer>();
    // Points are now offset by the entity's position, so the line appears at y = 3 and not at y =
    // 0.
    line.useWorldSpace = false;
    line.width = 0.3f;
    line.color = kBlue;
    // The count comes first: setPosition fills existing slots and does not add new ones, as the
    // rejected index 2 shows.
    line.setPositionCount(2);
    line.setPosition(0, {-2, 0, 0});
    line.setPosition(1, {2, 0, 0});
    {
        engine::LogCapture log;
        line.setPosition(2, {9, 9, 0});
        EXPECT_TRUE(log.containsPart(engine::LogLevel::Error, "index 2 is outside the 2 points"));
    }
    const auto picture = capture();
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({0, 3})), kBlue));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({1.9f, 3})), kBlue));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({0, 0})), kBackground)) << "drawn in world space";
    // The last point at x = 2 plus half the line's width, 0.15.
    EXPECT_NEAR(line.worldBounds().max.x, 2.15f, 1e-4f);
}

TEST_F(RenderFrameTest, WorldTextDrawsInsideItsBounds) {
    engine::Entity& e = tw.world().createEntity("Label");
    auto& text = e.addComponent<engine::TextRenderer>();
    text.text = "HOOK";
    text.fontSize = 2.0f;
    text.bold = true;
    text.color = Color::white();
    const engine::Bounds bounds = text.worldBounds();
    EXPECT_NEAR((bounds.min.x + bounds.max.x) * 0.5f, 0.0f, 1e-3f) << "centred on its entity";
    EXPECT_GT(bounds.max.x - bounds.min.x, 4.0f);
    const auto picture = capture();

    int inside = 0, outside = 0;
    for (int y = 0; y < 360; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (looksLike(pixelAt(picture.get(), x, y), kBackground, 40)) continue;
            // Adding 0.5 samples the middle of the pixel rather than its top left corner. The
            // slack of 0.05 units below is 1.5 pixels.
            const Vec2 w = camera->screenToWorld({x + 0.5f, y + 0.5f}, {640, 360});
            // A pixel of slack: the bounds are measured at one size and the text drawn at another.
            (bounds.expanded(0.05f).contains(w) ? inside : outside)++;
        }
    }
    // Without this check an empty picture would pass, because it has no pixels outside the bounds
    // either.
    EXPECT_GT(inside, 500) << "the letters were not drawn";
    EXPECT_EQ(outside, 0);
}

TEST_F(RenderFrameTest, OverlaysDrawInPixelsAfterTheWorld) {
    sprite("Red", {0, 0}, {20, 10}, kRed);
    auto& render = render_test::renderSystem(tw.world());
    Vec2 seenSize;
    // The callback writes to the local seenSize by reference, so the overlay must not be drawn
    // once this test's scope has ended. It is removed below.
    const auto id = render.addOverlay([&](engine::Painter& painter) {
        seenSize = painter.outputSize();
        // A box from (300, 160) to (340, 180 + 20), centred in the frame. The sample at x = 290
        // lies 10 pixels to its left and must still show the world's red.
        painter.fillRect({300, 160, 40, 40}, kBlue);
    });
    auto picture = capture();
    EXPECT_EQ(seenSize, (Vec2{640, 360}));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), 320, 180), kBlue));
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), 290, 180), kRed));

    render.removeOverlay(id);
    picture = capture();
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), 320, 180), kRed));
}

// A renderer that counts its draws, with a fixed box around its entity.
class CountingRenderer final : public engine::Renderer {
    ENGINE_COMPONENT(CountingRenderer, engine::Renderer)
public:
    // Mutable because draw() is const and still has to count.
    mutable int draws = 0;
    // A 2x2 box that follows the entity. It is what places the renderer inside or outside the
    // camera's view.
    engine::Bounds worldBounds() const override {
        const Vec2 p = entity().position().xy();
        return {p - Vec2{1, 1}, p + Vec2{1, 1}};
    }
    void draw(engine::RenderContext&) const override { ++draws; }
};

TEST_F(RenderFrameTest, HeadlessFramesDrawNothingAndPicturesDrawOnlyWhatIsInView) {
    auto& near = tw.world().createEntity("Near").addComponent<CountingRenderer>();
    engine::Entity& farEntity = tw.world().createEntity("Far");
    // The view reaches about 10.67 units to each side, and this box starts at x = 99.
    farEntity.setPosition({100, 0, 0});
    auto& far = farEntity.addComponent<CountingRenderer>();
    tw.frames(3);
    EXPECT_EQ(near.draws, 0) << "a headless frame is not drawn";
    // Called directly rather than through capture(), which would run another frame first. One
    // picture must mean exactly one draw for what is in view.
    render_test::renderSystem(tw.world()).captureFrame();
    EXPECT_EQ(near.draws, 1);
    EXPECT_EQ(far.draws, 0) << "out of every view";
}

TEST_F(RenderFrameTest, AMissingSpriteIsOneWarningAndAMagentaBox) {
    engine::LogCapture log;
    auto& s = sprite("Ghost", {0, 0}, {2, 2}, Color::white());
    s.sprite = "Sprites/DoesNotExist";
    const auto picture = capture();
    tw.frames(3);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "Sprite not found: Sprites/DoesNotExist"), 1);
    EXPECT_TRUE(looksLike(pixelAt(picture.get(), px({0, 0})), engine::Palette::missingImage));
}

// A 4x4 picture in quarters, red and green on top, blue and white below, in a temporary assets
// folder (the tests make their pictures rather than ship binary files).
class SpriteImageTest : public ::testing::Test {
protected:
    // The order matters: the folder and the picture are written first, and only then is the world
    // created on that folder. The camera belongs to that world, so it comes last.
    SpriteImageTest() {
        dir.write("scenes/build.json", R"({"scenes": []})");
        std::filesystem::create_directories(dir.file("resources/Sprites"));
        engine::SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const Color c = y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : Color::white());
                // Rows are stepped by the surface's pitch, which may be larger than the 4 * 4
                // bytes of pixels. Each pixel is four bytes in the order red, green, blue, alpha.
                auto* p = static_cast<Uint8*>(picture->pixels) + y * picture->pitch + x * 4;
                // Channels run from 0 to 1, so full red is stored as 255.
                p[0] = static_cast<Uint8>(c.r * 255);
                p[1] = static_cast<Uint8>(c.g * 255);
                p[2] = static_cast<Uint8>(c.b * 255);
                p[3] = 255;
            }
        IMG_SavePNG(picture.get(), dir.file("resources/Sprites/Quarters.png").c_str());
        tw = std::make_unique<testing_support::TestWorld>(dir.path());
        render_test::renderSystem(tw->world()).setHeadlessSize(640, 360);
        camera = &render_test::addCamera(tw->world(), {0, 0, -10}, 6.0f, kBackground);
    }

    engine::SpriteRenderer& picture(Vec3 position, Vec2 size) {
        engine::Entity& e = tw->world().createEntity("Picture");
        e.setPosition(position);
        auto& s = e.addComponent<engine::SpriteRenderer>();
        s.sprite = "Sprites/Quarters";
        s.size = size;
        return s;
    }

    // Unlike the other fixture's version this does not check for null, so the tests assert on the
    // picture before reading it.
    engine::SurfacePtr capture() {
        tw->frame();
        return render_test::renderSystem(tw->world()).captureFrame();
    }
    SDL_Color at(SDL_Surface* s, Vec2 world) { return pixelAt(s, camera->worldToScreen(world, {640, 360})); }

    testing_support::TempDir dir;
    // A pointer, because the world can only be built once the constructor has written the files.
    // Declared after dir, it is destroyed first, while the folder is still there.
    std::unique_ptr<testing_support::TestWorld> tw;
    engine::Camera* camera = nullptr;
};

TEST_F(SpriteImageTest, APictureIsStretchedOverItsSizeUprightOrMirrored) {
    picture({-3, 0}, {4, 4});
    // Covers x 1 to 5. Mirrored, its left half shows the picture's right column, so (2, 1) is
    // green and (4, 1) is red.
    picture({3, 0}, {4, 4}).flipX = true;
    const auto frame = capture();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(looksLike(at(frame.get(), {-4, 1}), kRed));
    EXPECT_TRUE(looksLike(at(frame.get(), {-2, 1}), kGreen));
    EXPECT_TRUE(looksLike(at(frame.get(), {-4, -1}), kBlue));
    EXPECT_TRUE(looksLike(at(frame.get(), {-2, -1}), Color::white()));
    EXPECT_TRUE(looksLike(at(frame.get(), {2, 1}), kGreen)) << "mirrored";
    EXPECT_TRUE(looksLike(at(frame.get(), {4, 1}), kRed));
}

TEST_F(SpriteImageTest, TiledRepeatsThePictureAtItsPixelsPerUnit) {
    auto& tiles = picture({0, 0}, {4, 2});
    tiles.drawMode = engine::SpriteDrawMode::Tiled;
    // 4 pixels at 2 per unit make 2 units, so the tiles cover x -2 to 0 and 0 to 2. Stretched
    // instead, the point (0.5, 0.5) would fall in the right half and be green.
    tiles.pixelsPerUnit = 2.0f;  // one picture is 2x2 units: two across, one down
    const auto frame = capture();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(looksLike(at(frame.get(), {-1.5f, 0.5f}), kRed));
    EXPECT_TRUE(looksLike(at(frame.get(), {0.5f, 0.5f}), kRed)) << "the second tile starts over";
    EXPECT_TRUE(looksLike(at(frame.get(), {1.5f, -0.5f}), Color::white()));
}

}  // namespace
