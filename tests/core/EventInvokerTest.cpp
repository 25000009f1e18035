/*
 * Checks that an EventInvoker on a trigger collider passes enter and exit on to its subscribers.
 * The test builds a trigger and a movable visitor from JSON, lets the handlers append to one
 * shared list, and moves the visitor in and out, running frames after each move so that physics
 * can report it.
 */
#include <gtest/gtest.h>

#include "core/EventInvoker.h"
#include "platform/physics/Collider2D.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

TEST(EventInvokerTest, ForwardsTriggerEnterAndExitToEverySubscriberInOrder) {
    TestWorld tw;
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [
        {"name": "Hook", "components": [{"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true},
                                        {"type": "EventInvoker"}]},
        {"name": "Visitor", "position": [5, 0],
         "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D", "size": [1, 1]}]}]})"));
    auto* invoker = tw.world().activeScene().findRoot("Hook")->getComponent<EventInvoker>();
    engine::Entity* visitor = tw.world().activeScene().findRoot("Visitor");
    ASSERT_TRUE(invoker && visitor);

    std::vector<std::string> calls;
    invoker->OnEventTriggerEnter2D.subscribe([&](engine::Collider2D& c) { calls.push_back("a enter " + c.entity().name()); });
    invoker->OnEventTriggerEnter2D.subscribe([&](engine::Collider2D& c) { calls.push_back("b enter " + c.entity().name()); });
    invoker->OnEventTriggerExit2D.subscribe([&](engine::Collider2D& c) { calls.push_back("exit " + c.entity().name()); });
    tw.frames(3);
    EXPECT_TRUE(calls.empty());

    // Each box reaches 0.5 from its centre, so at x = 0.2 the visitor spans -0.3 to 0.7 and
    // overlaps the hook; at x = 5 they are apart.
    visitor->setPosition({0.2f, 0, 0});
    tw.frames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a enter Visitor", "b enter Visitor"}));
    visitor->setPosition({5, 0, 0});
    tw.frames(3);
    EXPECT_EQ(calls.back(), "exit Visitor");
    // Two enters and one exit: nothing was repeated while the visitor stayed inside.
    EXPECT_EQ(calls.size(), 3u);
}

}  // namespace
