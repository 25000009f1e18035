#include <gtest/gtest.h>

#include "RecordingComponent.h"
#include "platform/engine/Scene.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::Ref;
using testing_support::TestWorld;

namespace {

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::registerComponent<Recorder>();
        Recorder::journal = &journal;
    }
    void TearDown() override {
        Recorder::journal = nullptr;
        Recorder::recordPhysics = false;
    }

    std::vector<std::string> take() { return std::exchange(journal, {}); }

    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

TEST_F(LifecycleTest, AddedComponentIsCreatedAndEnabledAtOnceThenStartsBeforeItsFirstFrame) {
    TestWorld tw;
    Recorder::recordPhysics = true;
    Entity& e = tw.world().createEntity("A");
    e.addComponent<Recorder>();
    EXPECT_EQ(take(), (Lines{"A:create", "A:enable"}));

    tw.frame(0.02f);  // exactly one physics step
    EXPECT_EQ(take(), (Lines{"A:start", "A:physics", "A:frame"}));
    tw.frame(0.01f);  // not enough time for a physics step
    EXPECT_EQ(take(), (Lines{"A:frame"}));
}

TEST_F(LifecycleTest, BuiltTreeCreatesEverythingParentFirstBeforeEnablingAnything) {
    TestWorld tw;
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [
        {"name": "P", "components": [{"type": "Recorder"}],
         "children": [{"name": "C", "components": [{"type": "Recorder"}]}]},
        {"name": "Q", "components": [{"type": "Recorder"}]}]})"));
    EXPECT_EQ(take(), (Lines{"P:create", "C:create", "Q:create", "P:enable", "C:enable", "Q:enable"}));
}

TEST_F(LifecycleTest, InactiveEntityIsCreatedOnFirstActivationOnly) {
    TestWorld tw;
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [
        {"name": "Hidden", "active": false, "components": [{"type": "Recorder"}]}]})"));
    EXPECT_TRUE(take().empty());
    tw.frame();
    EXPECT_TRUE(take().empty()) << "an inactive entity gets no hooks at all";

    Entity* hidden = tw.world().activeScene().findRoot("Hidden");
    hidden->setActive(true);
    EXPECT_EQ(take(), (Lines{"Hidden:create", "Hidden:enable"}));
    hidden->setActive(false);
    hidden->setActive(true);
    EXPECT_EQ(take(), (Lines{"Hidden:disable", "Hidden:enable"})) << "onCreate runs once";
    tw.frame(0.01f);
    EXPECT_EQ(take(), (Lines{"Hidden:start", "Hidden:frame"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenFirstAndStopsTheirFrames) {
    TestWorld tw;
    Entity& p = tw.world().createEntity("P");
    Entity& c = tw.world().createEntity("C", &p);
    p.addComponent<Recorder>();
    c.addComponent<Recorder>();
    tw.frame(0.01f);
    take();
    p.setActive(false);
    EXPECT_EQ(take(), (Lines{"C:disable", "P:disable"}));
    tw.frame(0.01f);
    EXPECT_TRUE(take().empty());
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFramesAndStartsWhenEnabled) {
    TestWorld tw;
    Entity& e = tw.world().createEntity("A");
    auto& r = e.addComponent<Recorder>();
    r.setEnabled(false);
    tw.frame(0.01f);
    EXPECT_EQ(take(), (Lines{"A:create", "A:enable", "A:disable"}));
    r.setEnabled(true);
    tw.frame(0.01f);
    EXPECT_EQ(take(), (Lines{"A:enable", "A:start", "A:frame"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrameChildrenFirst) {
    TestWorld tw;
    Entity& p = tw.world().createEntity("P");
    Entity& c = tw.world().createEntity("C", &p);
    p.addComponent<Recorder>();
    c.addComponent<Recorder>();
    tw.frame(0.01f);
    take();

    Ref<Entity> parentRef(p), childRef(c);
    Ref<Recorder> recorderRef(p.getComponent<Recorder>());
    p.destroy();
    p.destroy();  // asking twice is harmless
    EXPECT_TRUE(parentRef) << "still there until the end of the frame";
    EXPECT_TRUE(recorderRef);
    EXPECT_TRUE(take().empty());

    tw.frame(0.01f);
    EXPECT_EQ(take(), (Lines{"P:frame", "C:frame", "C:disable", "C:destroy", "P:disable", "P:destroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(parentRef.get(), nullptr);
    EXPECT_TRUE(tw.world().activeScene().roots().empty());
}

TEST_F(LifecycleTest, DestroyedComponentLeavesItsEntityAtTheEndOfTheFrame) {
    TestWorld tw;
    Entity& e = tw.world().createEntity("A");
    auto& r = e.addComponent<Recorder>();
    Ref<Recorder> ref(r);
    r.destroySelf();
    EXPECT_NE(e.getComponent<Recorder>(), nullptr);
    tw.frame(0.01f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(e.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(take(), (Lines{"A:create", "A:enable", "A:start", "A:frame", "A:disable", "A:destroy"}));
}

TEST_F(LifecycleTest, EntityCreatedDuringAFrameStartsOnTheNextFrame) {
    TestWorld tw;
    struct Spawner final : engine::Component {
        ENGINE_COMPONENT(Spawner, engine::Component)
    protected:
        void onFrame() override {
            if (!spawned) engine::World::current().createEntity("New").addComponent<Recorder>();
            spawned = true;
        }
        bool spawned = false;
    };
    tw.world().createEntity("S").addComponent<Spawner>();
    tw.frame(0.01f);
    EXPECT_EQ(take(), (Lines{"New:create", "New:enable"}));
    tw.frame(0.01f);
    EXPECT_EQ(take(), (Lines{"New:start", "New:frame"}));
}

TEST_F(LifecycleTest, WorldShutdownDestroysEverythingWithHooks) {
    {
        TestWorld tw;
        tw.world().createEntity("A").addComponent<Recorder>();
        Entity& keep = tw.world().createEntity("K");
        keep.addComponent<Recorder>();
        keep.markPersistent();
        take();
    }
    Lines lines = take();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (Lines{"A:destroy", "A:disable", "K:destroy", "K:disable"}));
}

TEST_F(LifecycleTest, SendMessageReachesEveryComponentThatAnswersAndWarnsOtherwise) {
    TestWorld tw;
    Entity& e = tw.world().createEntity("A");
    e.addComponent<Recorder>().label = "first";
    e.addComponent<Recorder>().label = "second";
    take();
    engine::LogCapture log;
    e.sendMessage("Ping");
    EXPECT_EQ(take(), (Lines{"first:Ping", "second:Ping"}));
    e.sendMessage("Pong");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "SendMessage Pong has no receiver on A"));
}

}  // namespace

namespace {

// Frames follow tree order (persistent scene first, then parent before children, components in
// the order they were added) however the tree changed since the last frame.
class FrameOrderTest : public ::testing::Test {
protected:
    FrameOrderTest() { Recorder::journal = &journal; }
    ~FrameOrderTest() override { Recorder::journal = nullptr; }

    Entity& node(const std::string& name, Entity* parent = nullptr) {
        Entity& e = tw.world().createEntity(name, parent);
        e.addComponent<Recorder>();
        return e;
    }
    // The entities whose onFrame ran in the last frame, in call order.
    std::vector<std::string> frameOrder() {
        journal.clear();
        tw.frame();
        std::vector<std::string> out;
        for (const std::string& line : journal)
            if (line.ends_with(":frame")) out.push_back(line.substr(0, line.size() - 6));
        return out;
    }

    TestWorld tw;
    std::vector<std::string> journal;
};

TEST_F(FrameOrderTest, FramesFollowTreeOrderThroughEveryChangeOfTheTree) {
    using L = std::vector<std::string>;
    Entity& a = node("A");
    Entity& b = node("B", &a);
    Entity& c = node("C");
    tw.frame();
    EXPECT_EQ(frameOrder(), (L{"A", "B", "C"}));

    node("D", &a);
    EXPECT_EQ(frameOrder(), (L{"A", "B", "D", "C"})) << "a child added after its siblings";
    c.setParent(&b);
    tw.frame();  // C was started already; only its place changed
    EXPECT_EQ(frameOrder(), (L{"A", "B", "C", "D"})) << "a root moved under another entity";
    b.setActive(false);
    EXPECT_EQ(frameOrder(), (L{"A", "D"})) << "a switched-off branch";
    b.setActive(true);
    b.addComponent<Recorder>().label = "B2";
    tw.frame();
    EXPECT_EQ(frameOrder(), (L{"A", "B", "B2", "C", "D"})) << "back on, with a second component";
    Entity& p = node("P");
    p.markPersistent();
    tw.frame();
    EXPECT_EQ(frameOrder(), (L{"P", "A", "B", "B2", "C", "D"})) << "the persistent scene comes first";
    b.destroy();
    tw.frame();
    EXPECT_EQ(frameOrder(), (L{"P", "A", "D"})) << "a destroyed branch";
}

}  // namespace
