/*
 * Builds small entity trees in a fresh TestWorld and checks what the engine answers about them:
 * world transforms, paths, active state, references and component lookups. World transforms and
 * active state are cached, so the tests read a value first, change something above it, and read
 * again; without that first read a stale cache would go unnoticed. CountingWatcher is given to one
 * entity and counts how often it is told that its transform went stale. The death tests at the end
 * break one engine rule apiece and expect the matching assert to stop the process.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Entity.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TreeIndex.h"
#include "RecordingComponent.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::Ref;
using engine::Vec3;
using testing_support::TestWorld;

namespace {

// Compares with a tolerance because rotations go through floating-point arithmetic, so a quarter
// turn need not give whole numbers exactly.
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
    // The child's local (1, 1) is scaled to (2, 3), turned by 90 degrees to (-3, 2), then moved by
    // (2, 0) to (-1, 2). Scaling after the turn would give (-2, 3) before the move, so the unequal
    // scale pins the order. The depth of -10 comes from the parent.
    expectNear(c.position(), {-1, 2, -10});  // scale (2,3) then turn 90 degrees, then move
    EXPECT_FLOAT_EQ(c.rotation(), 90.0f);

    // Setting a world position has to go back through the parent's move, turn and scale to find
    // the local one. Reading it again checks that inverse, and the scale must come out unchanged.
    c.setPosition({5, 5, 0});
    expectNear(c.position(), {5, 5, 0});
    expectNear(c.lossyScale(), {2, 3, 1});

    // Only a difference between versions is checked, so a caller may compare them for equality but
    // should not count on the size of the step.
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
    // By default setParent keeps the world place: B stays at (1, 1), so under A at (3, 0) its
    // local position has to become (-2, 1).
    b.setParent(&a);
    expectNear(b.position(), {1, 1, 0});
    EXPECT_EQ(a.findChild("B/Deep"), &deep);
    // An empty path names the entity itself, while a path with one missing part gives null and not
    // the nearest match.
    EXPECT_EQ(a.findChild(""), &a);
    EXPECT_EQ(a.findChild("B/Nope"), nullptr);
    EXPECT_EQ(deep.path(), "A/B/Deep");
    EXPECT_EQ(tw.world().activeScene().find("A/B/Deep"), &deep);

    engine::LogCapture log;
    // Deep is already below A through B, so this parent would close a loop, and a walk up the
    // parents would not end. The call logs one error and leaves A a root.
    a.setParent(&deep);
    EXPECT_EQ(a.parent(), nullptr) << "a cycle is refused";
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
}

// World transforms are cached per entity: every kind of change above a cached entity must reach it.
TEST(EntityTest, CachedWorldTransformsFollowEveryChangeAboveThem) {
    TestWorld tw;
    Entity& root = tw.world().createEntity("Root");
    Entity& mid = tw.world().createEntity("Mid", &root);
    Entity& leaf = tw.world().createEntity("Leaf", &mid);
    mid.setLocalPosition({1, 0, 0});
    leaf.setLocalPosition({1, 0, 0});
    // This read fills the caches that the later steps must make stale. Leaving it out would let
    // the next check pass even if a root's move did not reach the leaf.
    expectNear(leaf.position(), {2, 0, 0});  // cached now, and so is Mid

    root.setLocalPosition({0, 5, 0});
    {
        SCOPED_TRACE("the grandparent moved");
        expectNear(leaf.position(), {2, 5, 0});
    }
    root.setLocalRotation(90);
    {
        SCOPED_TRACE("the grandparent turned");
        // The leaf lies (2, 0) from the root before the turn and (0, 2) after it; with the root at
        // (0, 5) that makes (0, 7).
        expectNear(leaf.position(), {0, 7, 0});
    }
    EXPECT_FLOAT_EQ(leaf.rotation(), 90.0f);
    root.setLocalScale({2, 2, 2});
    {
        SCOPED_TRACE("the grandparent grew");
        // Doubling the root's scale stretches the offset from (0, 2) to (0, 4), so the leaf lands
        // on (0, 9). The root's own position is not scaled.
        expectNear(leaf.position(), {0, 9, 0});
    }
    expectNear(leaf.lossyScale(), {2, 2, 2});

    Entity& other = tw.world().createEntity("Other");
    other.setLocalPosition({-10, 0, 0});
    // With false as its second argument setParent keeps the local values and lets the world place
    // change: -10 + 1 + 1 gives -8 for the leaf. The old root's turn and scale must drop out too.
    mid.setParent(&other, false);
    {
        SCOPED_TRACE("the parent moved under another entity, keeping its local place");
        expectNear(leaf.position(), {-8, 0, 0});
    }
    mid.setParent(nullptr, false);
    {
        SCOPED_TRACE("and became a root");
        expectNear(leaf.position(), {2, 0, 0});
    }

    // The drawing frame agrees with the exact point transform.
    root.setLocalRotation(33);
    mid.setParent(&root, false);
    mid.setLocalScale({1.5f, 0.5f, 1});
    // The frame holds an origin and two axes, so a local point becomes origin + xAxis * x + yAxis
    // * y. An odd angle and an unequal scale are used so that swapped axes or a missing factor
    // would show up here.
    const Entity::WorldFrame& frame = leaf.worldFrame();
    const engine::Vec2 exact = leaf.transformPoint({0.3f, -0.7f});
    const engine::Vec2 framed = frame.origin + frame.xAxis * 0.3f + frame.yAxis * -0.7f;
    EXPECT_NEAR(framed.x, exact.x, 1e-5f);
    EXPECT_NEAR(framed.y, exact.y, 1e-5f);
}

// Counts the reports of one watched entity and reads its position on each, as an index does.
class CountingWatcher final : public engine::TransformWatcher {
public:
    void transformDirty(const Entity& entity, std::size_t tag) override {
        ++reports;
        lastTag = tag;
        // Reading the position from inside the report brings the cache up to date again, which is
        // what lets the next move be reported. The engine must therefore allow a read while it is
        // still reporting.
        if (readOnReport) seen = entity.position();
    }
    int reports = 0;
    std::size_t lastTag = 0;
    bool readOnReport = false;
    Vec3 seen{};
};

TEST(EntityTest, AWatcherHearsOfEveryMoveOfTheEntityOrAParentOnceUntilItIsReadAgain) {
    TestWorld tw;
    Entity& root = tw.world().createEntity("Root");
    Entity& leaf = tw.world().createEntity("Leaf", &root);
    CountingWatcher watcher;
    // The tag is handed back with each report, so one watcher could tell several entities apart.
    // The read that follows makes the leaf fresh; a move of an entity that is already stale is not
    // reported.
    leaf.setTransformWatcher(&watcher, 7);
    (void)leaf.position();

    leaf.setLocalPosition({1, 0, 0});
    EXPECT_EQ(watcher.reports, 1);
    EXPECT_EQ(watcher.lastTag, 7u);
    leaf.setLocalPosition({2, 0, 0});
    EXPECT_EQ(watcher.reports, 1) << "still stale: nothing new to hear until someone reads it";
    expectNear(leaf.position(), {2, 0, 0});
    root.setLocalPosition({0, 3, 0});
    EXPECT_EQ(watcher.reports, 2) << "a parent's move moves it";
    (void)leaf.position();
    root.setLocalRotation(90);
    root.setLocalScale({2, 2, 2});
    // Two changes to the root bring the count from 2 to 3 only, since the leaf was not read
    // between the turn and the scaling.
    EXPECT_EQ(watcher.reports, 3);

    Entity& other = tw.world().createEntity("Other");
    (void)leaf.position();
    leaf.setParent(&other, false);
    // The check is a lower bound, so setParent may report more than once while it changes the
    // parent.
    EXPECT_GE(watcher.reports, 4) << "a new parent";

    // A watcher that reads on every report hears of every later move.
    watcher.readOnReport = true;
    (void)leaf.position();
    const int before = watcher.reports;
    // Five moves give five reports here, because the watcher's own read refreshes the leaf before
    // the next move. The last one seen is (4, 1), which shows that the report comes after the new
    // position is in place.
    for (int i = 0; i < 5; ++i) leaf.setPosition({static_cast<float>(i), 1, 0});
    EXPECT_EQ(watcher.reports, before + 5);
    expectNear(watcher.seen, {4, 1, 0});

    // A null watcher ends the reports. CountingWatcher is a local object that the entity knows by
    // pointer, so a watcher must be taken off before it goes if the entity can still move.
    leaf.setTransformWatcher(nullptr);
    leaf.setPosition({9, 9, 0});
    EXPECT_EQ(watcher.reports, before + 5);
}

TEST(EntityTest, CachedActiveInHierarchyFollowsTheFlagsAndTheParents) {
    TestWorld tw;
    Entity& a = tw.world().createEntity("A");
    Entity& b = tw.world().createEntity("B", &a);
    Entity& c = tw.world().createEntity("C", &b);
    EXPECT_TRUE(c.activeInHierarchy());
    // C was read as active just above, so its answer is cached. Switching A off must reach it two
    // levels down, though C's own flag has not changed.
    a.setActive(false);
    EXPECT_FALSE(c.activeInHierarchy());
    EXPECT_FALSE(b.activeInHierarchy());
    Entity& elsewhere = tw.world().createEntity("Elsewhere");
    b.setParent(&elsewhere);
    EXPECT_TRUE(c.activeInHierarchy()) << "moved out from under the inactive entity";
    elsewhere.setActive(false);
    b.setParent(nullptr);
    EXPECT_TRUE(c.activeInHierarchy());
    b.setActive(false);
    b.setActive(true);
    EXPECT_TRUE(c.activeInHierarchy());
}

TEST(EntityTest, RefReadsEmptyAfterDestructionAndComparesByTarget) {
    TestWorld tw;
    Entity& e = tw.world().createEntity("E");
    Ref<Entity> r1(e), r2(&e), none;
    EXPECT_TRUE(r1 == r2);
    EXPECT_FALSE(none);
    e.destroy();
    // The references are read only after a frame has run, by which time the destroyed entity is
    // gone.
    tw.frame();
    EXPECT_FALSE(r1);
    EXPECT_TRUE(r1 == none) << "dead references read as empty";
    // Both references held the entity, and both must turn empty. The arrow operator gives null and
    // not the old address, so code can test it.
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
    // The inactive branch is made first, so it comes first in tree order. A lookup that forgot the
    // active flag would return this marker and fail the next check.
    auto& hidden = off.addComponent<Marker>();
    Entity& on = tw.world().createEntity("On", &root);
    auto& shown = on.addComponent<Marker>();

    EXPECT_EQ(root.getComponentInChildren<Marker>(), &shown);
    // Passing true takes in inactive entities, and the first match in tree order is then the
    // marker under Off.
    EXPECT_EQ(root.getComponentInChildren<Marker>(true), &hidden);
    EXPECT_EQ(root.getComponentsInChildren<Marker>(true).size(), 2u);
    EXPECT_EQ(on.getComponentInParent<Marker>(), &shown);
    EXPECT_EQ(tw.world().findObjectsOfType<Marker>(), (std::vector<Marker*>{&shown}));
}

}  // namespace

// The engine's invariants, held by asserts in debug builds (asserts are compiled out of release).
TEST(EntityDeathTest, APassThatAddsARootToTheSceneItWalksStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are compiled out of this build";
#else
    // EXPECT_DEATH runs its block in a child process and matches the text against what that
    // process prints to stderr. The world is built inside the block, so the parent's state is
    // untouched by the crash.
    EXPECT_DEATH(
        {
            TestWorld tw;
            tw.world().createEntity("A");
            tw.world().activeScene().forEachRootIndex(
                [&](const Entity&, engine::TreeIndex&) { tw.world().createEntity("B"); });
        },
        "a root added to a scene while a pass walks its roots");
#endif
}

TEST(EntityDeathTest, APassThatChangesATreeAndLooksItUpAgainWhileReadingItsIndexStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are compiled out of this build";
#else
    EXPECT_DEATH(
        {
            TestWorld tw;
            Entity& root = tw.world().createEntity("A");
            root.addComponent<Recorder>();
            tw.world().activeScene().forEachRootIndex([&](const Entity&, engine::TreeIndex& index) {
                // The walk needs at least one component on the root, or this loop would have no
                // turn and no assert would fire. The new child goes under the root, not beside it,
                // so the rule about adding roots is not the one that trips.
                for (engine::Component* c : index.all) {
                    (void)c;
                    tw.world().createEntity("Child", &root).addComponent<Recorder>();
                    (void)tw.world().findObjectsOfType<Recorder>();  // makes A's index again
                }
            });
        },
        "a tree's index made again while a pass reads it");
#endif
}

TEST(EntityDeathTest, AFrameRunFromInsideAFrameStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are compiled out of this build";
#else
    struct Nester final : engine::Component {
        ENGINE_COMPONENT(Nester, engine::Component)
    protected:
        // The nested call reaches the same world through World::current() while that world's frame
        // is still on the stack.
        void onFrame() override { engine::World::current().frame(1.0f / 60.0f); }
    };
    EXPECT_DEATH(
        {
            TestWorld tw;
            tw.world().createEntity("A").addComponent<Nester>();
            tw.frames(2);
        },
        "a frame run from inside a frame");
#endif
}

TEST(EntityDeathTest, AComponentAddedToADestroyedEntityStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are compiled out of this build";
#else
    EXPECT_DEATH(
        {
            auto entity = std::make_unique<Entity>("Gone");
            engine::Lifecycle::destroyTree(*entity);
            entity->addComponent<Recorder>();
        },
        "a component added to a destroyed entity");
#endif
}
