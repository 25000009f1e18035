/*
 * Compares the draw order that the render system keeps up to date between frames with one sorted
 * from scratch, after many kinds of change to the tree and to sorting orders. The fixture builds
 * three trees and runs a frame, so that each test starts from an order already filed. The
 * parameterised test applies one change per run, while the last test applies 300 random ones in a
 * row. Two further tests read the work counters of RenderOrder, to show that calm frames cost no
 * filing and that frames without a camera do not refresh the order at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/render/LineRenderer.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestWorld.h"

namespace {

using engine::Entity;
using engine::Renderer;

// The draw order by its definition: the active and enabled renderers of both scenes in tree
// order, stably sorted by sortingOrder.
std::vector<Renderer*> sortedNow(engine::World& world) {
    std::vector<Renderer*> all = world.findObjectsOfType<Renderer>();
    // The sort must be stable: renderers with equal sortingOrder keep the tree order in which they
    // were found, and that is the rule for ties.
    std::stable_sort(all.begin(), all.end(),
                     [](const Renderer* a, const Renderer* b) { return a->sortingOrder < b->sortingOrder; });
    return all;
}

// Spells an order out as path#order entries, so that a failed comparison shows which renderer is
// misplaced instead of two lists of pointers.
std::string names(const std::vector<Renderer*>& renderers) {
    std::string out;
    for (const Renderer* r : renderers) out += r->entity().path() + "#" + std::to_string(r->sortingOrder) + " ";
    return out;
}

// Three trees of pictures with few distinct sorting orders (so that ties, decided by tree order,
// are everywhere), already drawn once: the order is filed before each change.
class RenderOrderTest : public ::testing::Test {
public:  // the table of changes below works on the fixture
    // Each tree has a root, three children and a leaf under each child: 7 renderers, 21 in all.
    // Their orders run from -1 to 2. Tree 1, for example, has its root at 1, its children at 0, 1
    // and -1, and its leaves at 0, 1 and 0.
    RenderOrderTest() {
        // The camera is needed for frames to keep the order; without one, headless frames leave it
        // alone.
        render_test::addCamera(tw.world(), {0, 0, -10});
        for (int t = 0; t < 3; ++t) {
            Entity& root = tw.world().createEntity("Tree" + std::to_string(t));
            roots.push_back(&root);
            add(root, t);
            for (int c = 0; c < 3; ++c) {
                Entity& child = tw.world().createEntity("Part" + std::to_string(c), &root);
                add(child, (t + c) % 3 - 1);
                Entity& leaf = tw.world().createEntity("Tip", &child);
                add(leaf, c % 2);
            }
        }
        tw.frame();
        expectKeptOrderIsSorted("as built");
    }

    Renderer& add(Entity& e, int order) {
        auto& r = e.addComponent<engine::SpriteRenderer>();
        r.sortingOrder = order;
        return r;
    }

    // Asks the render system for its order and compares it, pointer by pointer, with a fresh sort.
    // Asking may itself bring the kept order up to date, so tests that count work have to mind
    // where they call this.
    void expectKeptOrderIsSorted(const std::string& after) {
        const std::vector<Renderer*> kept = render_test::renderSystem(tw.world()).drawOrder();
        const std::vector<Renderer*> sorted = sortedNow(tw.world());
        EXPECT_EQ(kept, sorted) << "after " << after << "\nkept:   " << names(kept) << "\nsorted: " << names(sorted);
    }

    // Looks the child up at the time of the call, so once a child has been moved away or destroyed
    // the same index can mean another entity.
    Entity& part(int tree, int child) { return *roots[tree]->child(child); }

    testing_support::TestWorld tw;
    std::vector<Entity*> roots;
};

// The change takes the fixture as an argument because the table of changes is built before any
// fixture exists.
struct Change {
    const char* name;
    std::function<void(RenderOrderTest&)> apply;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the object's
// raw bytes.
void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class RenderOrderChangeTest : public RenderOrderTest, public ::testing::WithParamInterface<Change> {};

TEST_P(RenderOrderChangeTest, TheKeptOrderIsTheSortedOneAfterTheChange) {
    // The order is checked at once, before any frame has run, so asking for it must take in
    // pending changes. The later checks cover what the frames themselves do, such as carrying out
    // a destruction.
    GetParam().apply(*this);
    expectKeptOrderIsSorted(std::string(GetParam().name) + " (before a frame)");
    tw.frame();
    expectKeptOrderIsSorted(std::string(GetParam().name) + " (after a frame)");
    tw.frames(2);
    expectKeptOrderIsSorted(std::string(GetParam().name) + " (later)");
}

// The entity must have a renderer, as the result is dereferenced unchecked. Asking for the base
// type finds sprites and lines alike.
Renderer& rendererOf(Entity& e) { return *e.getComponent<Renderer>(); }

// GoogleTest does not accept spaces in parameter names, so "a new tree created" becomes
// "a_new_tree_created". The cast keeps isalnum defined for chars that are negative.
std::string changeName(const ::testing::TestParamInfo<Change>& change) {
    std::string name;
    for (const char* c = change.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// Changes are picked to hit ties as well as clear moves. Lowering the third root from 2 to -1, for
// instance, puts it level with one child in each tree, where tree order alone decides.
INSTANTIATE_TEST_SUITE_P(
    Changes, RenderOrderChangeTest,
    ::testing::Values(
        Change{"a sorting order raised", [](RenderOrderTest& f) { rendererOf(f.part(0, 1)).sortingOrder = 7; }},
        Change{"a sorting order lowered to a tie",
               [](RenderOrderTest& f) { rendererOf(*f.roots[2]).sortingOrder = -1; }},
        Change{"several sorting orders swapped",
               [](RenderOrderTest& f) {
                   // The roots hold 0, 1 and 2 and end with 2, 1 and 0: the outer two trade places
                   // and the middle one is written with its old value.
                   for (Entity* root : f.roots) rendererOf(*root).sortingOrder = 2 - rendererOf(*root).sortingOrder;
               }},
        Change{"a renderer disabled", [](RenderOrderTest& f) { rendererOf(f.part(1, 0)).setEnabled(false); }},
        Change{"a renderer disabled and enabled again",
               [](RenderOrderTest& f) {
                   rendererOf(f.part(1, 0)).setEnabled(false);
                   // The frame lets the order be used without the renderer before it returns;
                   // otherwise the two calls would cancel out unseen.
                   f.tw.frame();
                   rendererOf(f.part(1, 0)).setEnabled(true);
               }},
        Change{"a subtree switched off", [](RenderOrderTest& f) { f.part(2, 2).setActive(false); }},
        Change{"a subtree switched off and on again",
               [](RenderOrderTest& f) {
                   f.roots[0]->setActive(false);
                   f.tw.frame();
                   f.roots[0]->setActive(true);
               }},
        Change{"a part moved under another tree", [](RenderOrderTest& f) { f.part(0, 0).setParent(f.roots[2]); }},
        Change{"a part made a root", [](RenderOrderTest& f) { f.part(1, 2).setParent(nullptr); }},
        Change{"a root moved under a tree before it", [](RenderOrderTest& f) { f.roots[2]->setParent(&f.part(0, 1)); }},
        Change{"a renderer added in the middle of a tree",
               [](RenderOrderTest& f) {
                   // This entity already has a sprite with order 1, so it now carries two
                   // renderers whose places in the order differ.
                   auto& line = f.part(1, 1).addComponent<engine::LineRenderer>();
                   line.positions = {{0, 0}, {1, 1}};
                   line.sortingOrder = 0;
               }},
        Change{"a new tree created", [](RenderOrderTest& f) { f.add(f.tw.world().createEntity("Late"), -1); }},
        Change{"an entity destroyed", [](RenderOrderTest& f) { f.part(0, 2).destroy(); }},
        Change{"a root destroyed and another made at once",
               [](RenderOrderTest& f) {
                   f.roots[1]->destroy();
                   // The destruction is carried out in this frame, so the new tree arrives after
                   // the old one has gone. From here on roots[1] must not be used.
                   f.tw.frame();
                   f.add(f.tw.world().createEntity("Instead"), 0);
               }},
        Change{"a renderer destroyed", [](RenderOrderTest& f) { rendererOf(f.part(2, 0)).destroySelf(); }},
        Change{"a tree made persistent", [](RenderOrderTest& f) { f.roots[0]->markPersistent(); }},
        Change{"a tree changed and a sorting order set in one frame",
               [](RenderOrderTest& f) {
                   // No frame runs between the two changes, so a refiled tree and a moved renderer
                   // have to be handled together.
                   f.part(0, 0).setParent(f.roots[1]);
                   rendererOf(*f.roots[2]).sortingOrder = -5;
               }}),
    changeName);

// The order is filed again only where something changed: frames without a change file no root and
// move no renderer; a change files the roots it touched (or moves the renderer whose order was
// set), and the order is the sorted one after it.
TEST_F(RenderOrderTest, OnlyAChangeFilesAgainAndOnlyWhereItHappened) {
    // The lambda returns a copy, so each call is a snapshot of counters that keep growing; the
    // tests compare differences.
    const auto work = [&] { return render_test::renderSystem(tw.world()).renderOrder().work(); };
    const engine::RenderOrder::Work calm = work();
    tw.frames(5);
    EXPECT_EQ(work().refreshes, calm.refreshes + 5);
    EXPECT_EQ(work().rootsFiled, calm.rootsFiled) << "frames without a change filed a root";
    EXPECT_EQ(work().renderersMoved, calm.renderersMoved);
    EXPECT_EQ(work().merges, calm.merges);

    // The three numbers are how much each counter must grow through the change and the frames
    // after it.
    struct Step {
        const char* change;
        std::function<void()> apply;
        std::uint64_t rootsFiled, renderersMoved, merges;
    };
    // The steps run in this order on one world, each starting from what the last one left. Moving
    // a part files two roots, the one it left and the one it joined. Destroying a tree files none
    // but still needs a merge. Disabling a renderer costs nothing, though the order handed out
    // must then lack it.
    const std::vector<Step> steps{
        {"a sorting order set", [&] { rendererOf(part(0, 1)).sortingOrder = 9; }, 0, 1, 1},
        {"the same sorting order set again", [&] { rendererOf(part(0, 1)).sortingOrder = 9; }, 0, 0, 0},
        {"a part moved to another tree", [&] { part(1, 0).setParent(roots[2]); }, 2, 0, 1},
        {"a renderer added",
         [&] {
             auto& line = part(2, 1).addComponent<engine::LineRenderer>();
             line.positions = {{0, 0}, {1, 1}};
             // Set before the next frame, the order is taken in when the root is filed, which is
             // why this step expects no moved renderer.
             line.sortingOrder = -3;
         },
         1, 0, 1},
        {"a new tree", [&] { add(tw.world().createEntity("Late"), 1); }, 1, 0, 1},
        {"a tree destroyed", [&] { roots[0]->destroy(); }, 0, 0, 1},
        {"a renderer disabled", [&] { rendererOf(part(1, 1)).setEnabled(false); }, 0, 0, 0},
    };
    for (const Step& step : steps) {
        const engine::RenderOrder::Work before = work();
        step.apply();
        tw.frames(2);  // a destruction takes effect at the end of the first
        expectKeptOrderIsSorted(step.change);
        const engine::RenderOrder::Work after = work();
        EXPECT_EQ(after.rootsFiled - before.rootsFiled, step.rootsFiled) << step.change;
        EXPECT_EQ(after.renderersMoved - before.renderersMoved, step.renderersMoved) << step.change;
        EXPECT_EQ(after.merges - before.merges, step.merges) << step.change;
        // Two more frames must add nothing, which shows that the change was dealt with once and
        // not left marked as pending.
        const engine::RenderOrder::Work settled = work();
        tw.frames(2);
        EXPECT_EQ(work().rootsFiled, settled.rootsFiled) << "after " << step.change << ", frames filed again";
        EXPECT_EQ(work().merges, settled.merges) << "after " << step.change << ", frames merged again";
    }
}

// Headless with no camera, nothing is drawn and no view is checked: the frames keep no order (a
// battle's worth of pictures is not looked at every frame), and the order asked for afterwards,
// as a screenshot asks, is the sorted one with every change made meanwhile.
TEST_F(RenderOrderTest, HeadlessFramesWithoutACameraKeepNoOrderUntilOneIsAskedFor) {
    auto& render = render_test::renderSystem(tw.world());
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    camera->entity().destroy();
    // Runs the camera's destruction to its end before the counters are read, so that the frames
    // counted below have no camera.
    tw.frame();
    const engine::RenderOrder::Work before = render.renderOrder().work();
    rendererOf(part(0, 1)).sortingOrder = 7;
    add(tw.world().createEntity("Late"), -4);
    part(1, 0).setParent(roots[2]);
    tw.frames(5);
    // This has to come before the order is asked for, since asking may refresh it and raise the
    // count.
    EXPECT_EQ(render.renderOrder().work().refreshes, before.refreshes);
    expectKeptOrderIsSorted("frames without a camera");
}

// Many changes of every kind in a row, with and without frames between them.
TEST_F(RenderOrderTest, TheKeptOrderFollowsAMixOfChanges) {
    // The fixed seed repeats the same run, so a failing step number can be reached again.
    std::mt19937 random(16);
    std::vector<Entity*> entities;
    // Collects the entities of both scenes afresh, since earlier steps create, move and destroy
    // them. Roots with a camera are left out: losing the camera would stop the frames from keeping
    // the order.
    const auto everyone = [&] {
        entities.clear();
        std::function<void(Entity&)> walk = [&](Entity& e) {
            entities.push_back(&e);
            for (const auto& c : e.children()) walk(*c);
        };
        for (engine::Scene* s : {&tw.world().activeScene(), &tw.world().persistentScene()})
            for (const auto& r : s->roots())
                if (!r->getComponent<engine::Camera>()) walk(*r);
    };
    for (int step = 0; step < 300; ++step) {
        everyone();
        ASSERT_FALSE(entities.empty());
        Entity& e = *entities[random() % entities.size()];
        Entity& other = *entities[random() % entities.size()];
        // May be null, because an earlier step can have destroyed this entity's renderer.
        Renderer* r = e.getComponent<Renderer>();
        switch (random() % 8) {
            case 0:
                // Gives -2 to 2, a narrow range that keeps ties frequent. The cast comes before
                // the subtraction, which would wrap around in the generator's unsigned type.
                if (r) r->sortingOrder = static_cast<int>(random() % 5) - 2;
                break;
            case 1:
                if (r) r->setEnabled(!r->enabled());
                break;
            case 2:
                e.setActive(!e.activeSelf());
                break;
            case 3:
                // Both picks can be the same entity, and a parent under its own descendant would
                // close a loop in the tree.
                if (&other != &e && !other.isDescendantOf(e)) e.setParent(&other);
                break;
            case 4:
                e.setParent(nullptr);
                break;
            case 5:
                add(tw.world().createEntity("New", random() % 2 ? &e : nullptr), static_cast<int>(random() % 3) - 1);
                break;
            case 6:
                // With six entities or fewer nothing more is destroyed, so that later steps still
                // have something to pick from.
                if (entities.size() > 6) e.destroy();
                break;
            case 7:
                if (r) r->destroySelf();
                break;
        }
        // Roughly one step in three runs a frame, so several changes often pile up before the next
        // one.
        if (random() % 3 == 0) tw.frame();
        expectKeptOrderIsSorted("step " + std::to_string(step));
        // Stops at the first mismatch, whose step number is in the message; later steps would
        // mostly repeat it.
        if (HasFailure()) return;
    }
}

}  // namespace
