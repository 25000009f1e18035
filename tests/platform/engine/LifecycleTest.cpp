/*
 * Runs a small engine world frame by frame and checks the exact order in which component hooks
 * fire. A Recorder appends lines such as A:create to a journal reached through a static pointer,
 * so the fixtures attach their own vector first and detach it before that vector dies. Tests
 * change entities, run frames of a chosen length and compare the lines gathered since. The first
 * group covers single lifecycle rules, the second frame order while the tree changes, and the
 * third compares the engine's passes with an independent walk of the trees under seeded random
 * changes.
 */
#include <gtest/gtest.h>

#include <random>

#include "RecordingComponent.h"
#include "platform/engine/Scene.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::Ref;
using testing_support::TestWorld;

namespace {

class LifecycleTest : public ::testing::Test {
protected:
    // Scenes given as JSON name components by type, so Recorder has to be registered before
    // loadSceneJson can build one.
    void SetUp() override {
        engine::registerComponent<Recorder>();
        Recorder::journal = &journal;
    }
    // The world is a local of the test body and is gone by now, so its shutdown hooks still found
    // the journal. Both statics outlive the fixture and would carry over into the next test if
    // left set.
    void TearDown() override {
        Recorder::journal = nullptr;
        Recorder::recordPhysics = false;
    }

    // Hands over the lines so far and leaves the journal empty; a call whose result is ignored
    // just drops setup lines.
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

// Creation crosses root boundaries: Q, a separate root, is created before P is enabled. An
// onEnable in a loaded scene can therefore count on the other components having had onCreate.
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
    // Activation runs create and enable at once, without a frame, while start waits for the next
    // frame. Switching off and on before that frame adds a disable and enable pair but neither a
    // second create nor a start.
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
    // Gets create, enable, start and the first frame call out of the way, so the lines that follow
    // come from the deactivation alone.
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
    // Adding the component already enabled it, so this gives a disable line at once. Start has not
    // run yet and stays pending until a frame finds the component enabled.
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

    // A Ref tests false once its target is gone, so these can be asked after the next frame, when
    // the plain references p and c must no longer be used.
    Ref<Entity> parentRef(p), childRef(c);
    Ref<Recorder> recorderRef(p.getComponent<Recorder>());
    p.destroy();
    p.destroy();  // asking twice is harmless
    EXPECT_TRUE(parentRef) << "still there until the end of the frame";
    EXPECT_TRUE(recorderRef);
    EXPECT_TRUE(take().empty());

    // Queued entities still get this frame's onFrame, parent first. The teardown at its end goes
    // the other way: C is disabled and destroyed before P is touched.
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
    // Queued before its first frame, the component still gets start and frame in that frame.
    r.destroySelf();
    EXPECT_NE(e.getComponent<Recorder>(), nullptr);
    tw.frame(0.01f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(e.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(take(), (Lines{"A:create", "A:enable", "A:start", "A:frame", "A:disable", "A:destroy"}));
}

TEST_F(LifecycleTest, EntityCreatedDuringAFrameStartsOnTheNextFrame) {
    TestWorld tw;
    // Spawner is not a Recorder and writes no lines, so the journal holds just those of New.
    // Without the spawned flag the second frame would create another New and add its create and
    // enable lines.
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
        // The inner scope ends the world while the journal is still attached, so the shutdown
        // hooks are recorded.
        TestWorld tw;
        tw.world().createEntity("A").addComponent<Recorder>();
        Entity& keep = tw.world().createEntity("K");
        keep.addComponent<Recorder>();
        keep.markPersistent();
        take();
    }
    Lines lines = take();
    // Sorting takes the order between A and K out of the check, and the order of hooks with it:
    // destroy stands before disable here by spelling, not by time.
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
    // Recorder registers Ping as a message and nothing named Pong, so no component answers and the
    // warning names both the message and the entity.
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
    // The pointer must be cleared here because tw outlives journal: members die in reverse order,
    // so hooks fired by the world's shutdown would otherwise write to a vector already gone.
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
        // The suffix :frame has 6 characters, so of the 8 in B2:frame the first 2 are kept.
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

    // No frame runs between adding D and looking, so D is started and called in the same frame, in
    // its place after B.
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
    // P is created last and would follow A as a root of the active scene; marking it persistent
    // moves it to the front.
    Entity& p = node("P");
    p.markPersistent();
    tw.frame();
    EXPECT_EQ(frameOrder(), (L{"P", "A", "B", "B2", "C", "D"})) << "the persistent scene comes first";
    // C was moved under B earlier, so it goes too. Destruction comes at the end of the next frame,
    // and the order is read from the one after.
    b.destroy();
    tw.frame();
    EXPECT_EQ(frameOrder(), (L{"P", "A", "D"})) << "a destroyed branch";
}

}  // namespace

namespace {

// The passes of a frame gather their components from every root's index only after something in
// some tree changed; they must call exactly whom a fresh walk of the trees finds, in its order,
// through any run of changes.
class GatheredPassesTest : public ::testing::Test {
protected:
    GatheredPassesTest() {
        engine::registerComponent<Recorder>();
        Recorder::journal = &journal;
        Recorder::recordPhysics = true;
    }
    ~GatheredPassesTest() override {
        Recorder::journal = nullptr;
        Recorder::recordPhysics = false;
    }

    // Every enabled Recorder on an entity active in the hierarchy, persistent scene first, parents
    // before children, components in the order they were added.
    std::vector<std::string> walkedOrder() {
        std::vector<std::string> out;
        // The lambda takes itself as a parameter in order to recurse. Returning at an inactive
        // entity skips its whole subtree, so a child whose own flag is set is still left out.
        auto walk = [&](auto& self, const Entity& e) -> void {
            if (!e.activeSelf()) return;
            for (const auto& c : e.components())
                if (auto* r = dynamic_cast<Recorder*>(c.get()); r && r->enabled()) out.push_back(r->label);
            for (const auto& child : e.children()) self(self, *child);
        };
        for (const engine::Scene* s : {&tw.world().persistentScene(), &tw.world().activeScene()})
            for (const auto& root : s->roots()) walk(walk, *root);
        return out;
    }
    // The labels of the given hook's calls in the frame just run, in call order.
    std::vector<std::string> called(const std::string& hook) const {
        std::vector<std::string> out;
        const std::string suffix = ":" + hook;
        for (const std::string& line : journal)
            if (line.ends_with(suffix)) out.push_back(line.substr(0, line.size() - suffix.size()));
        return out;
    }

    // Drops entities that are gone or queued for destruction from the pool, then picks one of the
    // rest, or null when none is left.
    Entity* anyLive(std::mt19937& rng) {
        std::erase_if(entities, [](const Ref<Entity>& e) { return e.empty() || e->destroyQueued(); });
        if (entities.empty()) return nullptr;
        return entities[std::uniform_int_distribution<std::size_t>(0, entities.size() - 1)(rng)].get();
    }
    // Numbered labels tell apart two recorders on one entity, so comparing labels compares
    // components.
    Recorder& addRecorder(Entity& e) {
        Recorder& r = e.addComponent<Recorder>();
        r.label = "r" + std::to_string(next++);
        recorders.emplace_back(&r);
        return r;
    }
    // Unlike the entity pool, this one keeps components queued by destroySelf until they are gone,
    // so they can be toggled or queued again meanwhile.
    Recorder* anyRecorder(std::mt19937& rng) {
        std::erase_if(recorders, [](const Ref<Recorder>& r) { return r.empty(); });
        if (recorders.empty()) return nullptr;
        return recorders[std::uniform_int_distribution<std::size_t>(0, recorders.size() - 1)(rng)].get();
    }
    void change(std::mt19937& rng) {
        Entity* some = anyLive(rng);
        switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
            case 0:
            case 1: {
                Entity& e = tw.world().createEntity("E", some && rng() % 2 ? some : nullptr);
                addRecorder(e);
                entities.emplace_back(&e);
                break;
            }
            case 2:
                if (some) addRecorder(*some);
                break;
            case 3:
                if (some) some->setActive(!some->activeSelf());
                break;
            case 4:
                if (some) some->destroy();
                break;
            case 5:
                // An entity may not go under itself or its own descendant, as that would close a
                // loop in the tree. About two moves in three go under the other entity; the rest
                // make it a root.
                if (Entity* other = anyLive(rng); some && other && !other->isDescendantOf(*some) && other != some)
                    some->setParent(rng() % 3 ? other : nullptr);
                break;
            case 6:
                if (Recorder* r = anyRecorder(rng)) r->setEnabled(!r->enabled());
                break;
            case 7:
                if (some && rng() % 4 == 0) some->markPersistent();
                break;
            case 8:
                if (Recorder* r = anyRecorder(rng)) r->destroySelf();
                break;
            case 9:
                if (rng() % 8 == 0) {
                    // Refs to entities the load removes turn empty and leave the pools at a later
                    // draw. A failing ASSERT returns from this method alone, not from the test.
                    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": []})", "Fresh"));
                }
                break;
        }
    }

    TestWorld tw;
    std::vector<std::string> journal;
    std::vector<Ref<Entity>> entities;
    std::vector<Ref<Recorder>> recorders;
    int next = 0;
};

TEST_F(GatheredPassesTest, EveryPassCallsWhomAWalkOfTheTreesFindsThroughRandomChanges) {
    // The fixed seed repeats the same changes, so a failing frame number can be reached again.
    std::mt19937 rng(14);
    for (int i = 0; i < 8; ++i) addRecorder(*entities.emplace_back(&tw.world().createEntity("Start")));
    for (int frame = 0; frame < 400; ++frame) {
        // Some frames change nothing: the passes then reuse what they gathered.
        const int changes = std::uniform_int_distribution<int>(0, 3)(rng);
        for (int k = 0; k < changes; ++k) change(rng);
        // The walk comes before the frame because components queued for destruction are still
        // called in it and vanish at its end. One list serves both passes, as Recorder's hooks
        // leave the tree alone.
        const std::vector<std::string> expected = walkedOrder();
        journal.clear();
        tw.frame(0.02f);  // exactly one physics step
        ASSERT_EQ(called("physics"), expected) << "frame " << frame;
        ASSERT_EQ(called("frame"), expected) << "frame " << frame;
    }
}

}  // namespace

namespace {

TEST_F(GatheredPassesTest, ASceneLoadWithNothingInItLeavesNoOneOfTheOldSceneToCall) {
    for (int i = 0; i < 3; ++i) addRecorder(tw.world().createEntity("Old"));
    // This frame makes the passes gather the three components. The load that follows adds none, so
    // removing the old scene has to make the gathered lists stale by itself.
    tw.frame(0.02f);
    ASSERT_EQ(called("physics").size(), 3u);
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": []})", "Empty"));
    journal.clear();
    tw.frame(0.02f);
    EXPECT_TRUE(called("physics").empty());
    EXPECT_TRUE(called("frame").empty());
}

}  // namespace
