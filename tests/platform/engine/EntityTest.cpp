#include <gtest/gtest.h>

#include "engine/Entity.h"
#include "engine/Scene.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::Ref;
using engine::Vec3;
using testing_support::TestWorld;

namespace {

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(EntityTest, WorldTransformComposesThroughParentsAndSetsBack) {
    TestWorld tw;
    Entity& p = tw.world().createEntity("P");
    p.setLocalPosition({2, 0, -10});
    p.setLocalRotation(90);
    p.setLocalScale({2, 3, 1});
    Entity& c = tw.world().createEntity("C", &p);
    c.setLocalPosition({1, 1, 0});
    expectNear(c.position(), {-1, 2, -10});  // scale (2,3) then turn 90 degrees, then move
    EXPECT_FLOAT_EQ(c.rotation(), 90.0f);

    c.setPosition({5, 5, 0});
    expectNear(c.position(), {5, 5, 0});
    expectNear(c.lossyScale(), {2, 3, 1});

    const auto before = c.transformVersion();
    p.setLocalPosition({0, 0, 0});
    EXPECT_NE(c.transformVersion(), before) << "a parent's move is a move of the child";
}

TEST(EntityTest, ReparentingKeepsTheWorldTransformAndChildPathsFindInactiveChildren) {
    TestWorld tw;
    Entity& a = tw.world().createEntity("A");
    a.setLocalPosition({3, 0, 0});
    Entity& b = tw.world().createEntity("B");
    b.setLocalPosition({1, 1, 0});
    Entity& deep = tw.world().createEntity("Deep", &b);
    deep.setActive(false);
    b.setParent(&a);
    expectNear(b.position(), {1, 1, 0});
    EXPECT_EQ(a.findChild("B/Deep"), &deep);
    EXPECT_EQ(a.findChild(""), &a);
    EXPECT_EQ(a.findChild("B/Nope"), nullptr);
    EXPECT_EQ(deep.path(), "A/B/Deep");
    EXPECT_EQ(tw.world().activeScene().find("A/B/Deep"), &deep);

    engine::LogCapture log;
    a.setParent(&deep);
    EXPECT_EQ(a.parent(), nullptr) << "a cycle is refused";
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
}

TEST(EntityTest, RefReadsEmptyAfterDestructionAndComparesByTarget) {
    TestWorld tw;
    Entity& e = tw.world().createEntity("E");
    Ref<Entity> r1(e), r2(&e), none;
    EXPECT_TRUE(r1 == r2);
    EXPECT_FALSE(none);
    e.destroy();
    tw.frame();
    EXPECT_FALSE(r1);
    EXPECT_TRUE(r1 == none) << "dead references read as empty";
    EXPECT_EQ(r2.operator->(), nullptr);
}

TEST(EntityTest, ComponentLookupsFollowTreeOrderAndActiveFlags) {
    TestWorld tw;
    struct Marker final : engine::Component {
        ENGINE_COMPONENT(Marker, engine::Component)
    };
    Entity& root = tw.world().createEntity("Root");
    Entity& off = tw.world().createEntity("Off", &root);
    off.setActive(false);
    auto& hidden = off.addComponent<Marker>();
    Entity& on = tw.world().createEntity("On", &root);
    auto& shown = on.addComponent<Marker>();

    EXPECT_EQ(root.getComponentInChildren<Marker>(), &shown);
    EXPECT_EQ(root.getComponentInChildren<Marker>(true), &hidden);
    EXPECT_EQ(root.getComponentsInChildren<Marker>(true).size(), 2u);
    EXPECT_EQ(on.getComponentInParent<Marker>(), &shown);
    EXPECT_EQ(tw.world().findObjectsOfType<Marker>(), (std::vector<Marker*>{&shown}));
}

}  // namespace
