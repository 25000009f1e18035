#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestWorld.h"

namespace {

using engine::Vec3;

// Notes the frames in which its entity was told it left the view.
class LeaveRecorder final : public engine::Component {
    ENGINE_COMPONENT(LeaveRecorder, engine::Component)
public:
    std::vector<std::uint64_t> frames;

protected:
    void onLeaveView() override { frames.push_back(engine::Time::frameCount()); }
};

// A level camera (view x within +-10.67, y within +-6) and a unit square that moves.
class ViewChecksTest : public ::testing::Test {
protected:
    ViewChecksTest() {
        render_test::addCamera(tw.world(), {0, 0, -10});
        mover = &tw.world().createEntity("Arrow");
        mover->addComponent<engine::SpriteRenderer>();
        recorder = &mover->addComponent<LeaveRecorder>();
    }

    // Moves the square to x and runs a frame there.
    void frameAt(float x) {
        mover->setPosition({x, 0, 0});
        tw.frame();
    }

    testing_support::TestWorld tw;
    engine::Entity* mover = nullptr;
    LeaveRecorder* recorder = nullptr;
};

TEST_F(ViewChecksTest, AnEntityIsToldOnceEachTimeItLeavesAfterBeingInView) {
    for (float x = 0.0f; x <= 10.0f; x += 0.5f) frameAt(x);
    EXPECT_TRUE(recorder->frames.empty()) << "told while still in view";
    frameAt(11.1f);  // the square's edge (11.1 - 0.5) is still inside 10.67
    EXPECT_TRUE(recorder->frames.empty());
    frameAt(11.2f);
    ASSERT_EQ(recorder->frames.size(), 1u);
    EXPECT_EQ(recorder->frames[0], engine::Time::frameCount());
    for (float x = 12.0f; x <= 20.0f; x += 1.0f) frameAt(x);
    EXPECT_EQ(recorder->frames.size(), 1u) << "told again while staying out of view";

    frameAt(5.0f);  // back in
    EXPECT_EQ(recorder->frames.size(), 1u);
    frameAt(0.0f);
    frameAt(-30.0f);  // out on the other side
    EXPECT_EQ(recorder->frames.size(), 2u);
}

TEST_F(ViewChecksTest, AnEntityThatStartsOutOfViewWasNeverInIt) {
    for (float x = 30.0f; x <= 40.0f; x += 1.0f) frameAt(x);
    EXPECT_TRUE(recorder->frames.empty());
    frameAt(0.0f);
    frameAt(30.0f);
    EXPECT_EQ(recorder->frames.size(), 1u);
}

TEST_F(ViewChecksTest, VerticalMovesCountToo) {
    mover->setPosition({0, 0, 0});
    tw.frame();
    mover->setPosition({0, -7, 0});  // falling off the bottom of the screen
    tw.frame();
    EXPECT_EQ(recorder->frames.size(), 1u);
}

TEST_F(ViewChecksTest, EveryRendererOfTheEntityMustHaveLeft) {
    // A second renderer, a world-space line that stays on screen whatever the entity does.
    auto& line = mover->addComponent<engine::LineRenderer>();
    line.positions = {{-1, 0}, {1, 0}};
    frameAt(0.0f);
    frameAt(30.0f);
    EXPECT_TRUE(recorder->frames.empty()) << "its line is still in view";
    line.positions = {{40, 0}, {41, 0}};
    tw.frame();
    EXPECT_EQ(recorder->frames.size(), 1u);
}

TEST_F(ViewChecksTest, InsideAnyCameraIsInView) {
    render_test::addCamera(tw.world(), {40, 0, -10}, 6.0f, engine::Color::black(), false);
    frameAt(0.0f);
    frameAt(40.0f);  // out of the main camera's view, in the second one's
    EXPECT_TRUE(recorder->frames.empty());
    frameAt(80.0f);
    EXPECT_EQ(recorder->frames.size(), 1u);
}

TEST_F(ViewChecksTest, OnlyActiveEnabledComponentsOfThatEntityAreTold) {
    auto& sleeping = mover->addComponent<LeaveRecorder>();
    sleeping.setEnabled(false);
    engine::Entity& child = tw.world().createEntity("Feather", mover);
    auto& childRecorder = child.addComponent<LeaveRecorder>();
    frameAt(0.0f);
    frameAt(30.0f);
    EXPECT_EQ(recorder->frames.size(), 1u);
    EXPECT_TRUE(sleeping.frames.empty());
    EXPECT_TRUE(childRecorder.frames.empty()) << "a child without renderers is not its parent";
}

TEST_F(ViewChecksTest, AHiddenRendererIsForgottenNotToldAndAMovedCameraCounts) {
    auto* sprite = mover->getComponent<engine::SpriteRenderer>();
    frameAt(0.0f);
    sprite->setEnabled(false);
    frameAt(30.0f);
    sprite->setEnabled(true);
    tw.frame();
    EXPECT_TRUE(recorder->frames.empty()) << "it stopped drawing before it left; it was not seen leaving";

    frameAt(0.0f);
    engine::Camera::main()->entity().setPosition({50, 0, -10});  // the camera moves away instead
    tw.frame();
    EXPECT_EQ(recorder->frames.size(), 1u);
}

// A projectile or a character keeps its pictures on child entities: the root, which carries the
// hook, is in view through them.
TEST_F(ViewChecksTest, AnEntityIsInViewThroughThePicturesOfItsSubtree) {
    engine::Entity& shot = tw.world().createEntity("Shot");
    auto& shotRecorder = shot.addComponent<LeaveRecorder>();
    engine::Entity& body = tw.world().createEntity("Body", &shot);
    engine::Entity& tail = tw.world().createEntity("Tail", &body);
    tail.addComponent<engine::SpriteRenderer>();
    engine::Entity& head = tw.world().createEntity("Head", &shot);
    head.addComponent<engine::SpriteRenderer>();

    tw.frame();
    // The head stays on screen while the tail has gone far out: the shot is still in view.
    tail.setLocalPosition({40, 0, 0});
    tw.frame();
    EXPECT_TRUE(shotRecorder.frames.empty()) << "one of its pictures is still in view";
    shot.setPosition({30, 0, 0});  // now both are out
    tw.frame();
    ASSERT_EQ(shotRecorder.frames.size(), 1u);
    EXPECT_EQ(shotRecorder.frames[0], engine::Time::frameCount());
}

TEST_F(ViewChecksTest, APlacedEntityMustBeInViewAgainBeforeItCanLeave) {
    frameAt(0.0f);
    mover->restartViewCheck();  // placed ahead of a camera that is still on its way
    for (float x = 30.0f; x <= 35.0f; x += 1.0f) frameAt(x);
    EXPECT_TRUE(recorder->frames.empty()) << "it had not entered the view since it was placed";

    engine::Camera::main()->entity().setPosition({35, 0, -10});  // the camera arrives
    tw.frame();
    frameAt(80.0f);
    EXPECT_EQ(recorder->frames.size(), 1u) << "seen since it was placed, then gone";
}

TEST_F(ViewChecksTest, RestartingTheViewCheckCoversTheSubtree) {
    engine::Entity& child = tw.world().createEntity("Banner", mover);
    child.addComponent<engine::SpriteRenderer>();
    auto& childRecorder = child.addComponent<LeaveRecorder>();
    frameAt(0.0f);
    mover->restartViewCheck();
    frameAt(30.0f);
    EXPECT_TRUE(recorder->frames.empty());
    EXPECT_TRUE(childRecorder.frames.empty());
}

TEST_F(ViewChecksTest, AHookGivenWhileInViewCountsFromItsFirstFrameInView) {
    engine::Entity& late = tw.world().createEntity("Late");
    late.addComponent<engine::SpriteRenderer>();
    tw.frame();  // in view, with nobody listening
    auto& lateRecorder = late.addComponent<LeaveRecorder>();
    late.setPosition({30, 0, 0});
    tw.frame();
    EXPECT_TRUE(lateRecorder.frames.empty()) << "it had not been in view with its hook";
    late.setPosition({0, 0, 0});
    tw.frame();
    late.setPosition({30, 0, 0});
    tw.frame();
    EXPECT_EQ(lateRecorder.frames.size(), 1u);
}

// Notes in one list which entity was told, in the order they were told.
class OrderRecorder final : public engine::Component {
    ENGINE_COMPONENT(OrderRecorder, engine::Component)
public:
    std::vector<std::string>* told = nullptr;

protected:
    void onLeaveView() override { told->push_back(entity().name()); }
};

// Entities that leave in one frame are told in the order they are first met going through the
// pictures in draw order (sorting order, then tree order), each picture counting for its own
// entity first and then for those above it; a hooked entity inside another one is in view through
// its own pictures only.
TEST_F(ViewChecksTest, NestedAndSortedEntitiesAreToldInDrawOrderNearestFirst) {
    std::vector<std::string> told;
    const auto hooked = [&](const char* name, engine::Entity* parent) -> engine::Entity& {
        engine::Entity& e = tw.world().createEntity(name, parent);
        e.addComponent<OrderRecorder>().told = &told;
        return e;
    };
    engine::Entity& ship = hooked("Ship", nullptr);
    engine::Entity& hull = tw.world().createEntity("Hull", &ship);
    hull.addComponent<engine::SpriteRenderer>().sortingOrder = 3;
    engine::Entity& turret = hooked("Turret", &ship);
    turret.addComponent<engine::SpriteRenderer>().sortingOrder = 3;
    engine::Entity& flag = hooked("Flag", nullptr);
    flag.addComponent<engine::SpriteRenderer>().sortingOrder = 1;
    tw.frame();

    turret.setLocalPosition({40, 0, 0});  // the turret alone goes: the ship is still in view
    tw.frame();
    EXPECT_EQ(told, (std::vector<std::string>{"Turret"}));
    turret.setLocalPosition({0, 0, 0});
    tw.frame();
    told.clear();

    ship.setPosition({40, 0, 0});
    flag.setPosition({40, 0, 0});
    tw.frame();
    EXPECT_EQ(told, (std::vector<std::string>{"Flag", "Ship", "Turret"}));
}

// A component that leaves the hook alone does not make its entity followed; one that has it from a
// base class does.
TEST(ViewCheckHooks, TheTypeKnowsWhetherItHasALeaveViewHook) {
    struct Plain final : engine::Component {
        ENGINE_COMPONENT(Plain, engine::Component)
    };
    struct Hooked : engine::Component {
        ENGINE_COMPONENT(Hooked, engine::Component)
    protected:
        void onLeaveView() override {}
    };
    struct Inherited final : Hooked {
        ENGINE_COMPONENT(Inherited, Hooked)
    };
    EXPECT_FALSE(Plain::staticType().leaveViewHook);
    EXPECT_FALSE(engine::SpriteRenderer::staticType().leaveViewHook);
    EXPECT_TRUE(Hooked::staticType().leaveViewHook);
    EXPECT_TRUE(Inherited::staticType().leaveViewHook);
    EXPECT_TRUE(LeaveRecorder::staticType().leaveViewHook);
}

TEST_F(ViewChecksTest, AHookMayDestroyItsEntity) {
    struct Destroyer final : engine::Component {
        ENGINE_COMPONENT(Destroyer, engine::Component)
    protected:
        void onLeaveView() override { entity().destroy(); }
    };
    mover->addComponent<Destroyer>();
    frameAt(0.0f);
    engine::Ref<engine::Entity> ref(mover);
    frameAt(30.0f);
    EXPECT_FALSE(ref) << "destroyed at the end of the frame it left the view";
    EXPECT_NO_FATAL_FAILURE(tw.frames(3));
}

}  // namespace
