// A scene plays the same whether it is the first one loaded or comes after others: the physics
// orders what it finds by collider slot, and slots must not carry what the scenes before left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"

namespace physics_test {
namespace {

using engine::Vec2;

// A trigger gate with four boxes in it from the start: the order of its enters is the order in
// which the physics meets the pairs.
std::vector<std::string> gateHears(testing_support::TestWorld& tw) {
    EXPECT_TRUE(tw.loadSceneJson(R"({"entities": []})", "Gate"));
    engine::Entity& gate = makeBox(tw.world(), "Gate", Body::Static, {0, 0}, true, {4.0f, 4.0f});
    for (const char* name : {"A", "B", "C", "D"}) makeBox(tw.world(), name, Body::Kinematic, {0, 0});
    tw.frames(2, engine::Time::fixedDeltaTime());
    return gate.getComponent<PhysicsProbe>()->heard;
}

TEST(SceneOrderTest, AScenesPhysicsEventsComeInTheSameOrderAfterOtherScenes) {
    std::vector<std::string> first;
    {
        testing_support::TestWorld fresh;
        first = gateHears(fresh);
    }
    ASSERT_EQ(first.size(), 4u);

    testing_support::TestWorld played;
    for (int scene = 0; scene < 3; ++scene) {
        ASSERT_TRUE(played.loadSceneJson(R"({"entities": []})", "Before" + std::to_string(scene)));
        std::vector<engine::Entity*> boxes;
        for (int i = 0; i < 6 + scene; ++i)
            boxes.push_back(&makeBox(played.world(), "Box" + std::to_string(i), Body::Kinematic,
                                     {static_cast<float>(i) * 3.0f, 0.0f}));
        played.frames(2, engine::Time::fixedDeltaTime());
        boxes[1]->destroy();  // some go during the scene, the rest with it
        boxes[4]->destroy();
        played.frames(1, engine::Time::fixedDeltaTime());
    }
    EXPECT_EQ(gateHears(played), first);
}

}  // namespace
}  // namespace physics_test
