/*
 * Feeds scene JSON and fixture files to the engine's loader and checks what comes out: entities,
 * component fields, resolved references, error lines and the order of lifecycle hooks. The fixture
 * registers two component types and an enum, then points the static journal of Recorder at its own
 * vector, so hooks run by the engine can be read back as lines of text. Each test sets up a
 * TestWorld on the fixture folder and either builds a scene directly or asks the scene manager for
 * one and steps frames. A requested load takes effect at the end of a frame, so those tests must
 * call frame() before they look at the new scene.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RecordingComponent.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/TemplateData.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::LogLevel;
using engine::Ref;
using testing_support::TestWorld;

namespace {

// The values leave a gap at 1, so a name's place in the list and its value differ: "Big" is second
// but must read as 2.
enum class Kind { Small = 0, Big = 2 };

// A component with one field of every kind the loader reads.
class Linker final : public engine::Component {
    ENGINE_COMPONENT(Linker, engine::Component)
public:
    std::string label;
    // The first test writes 3, 0.25, true and "Big" over these defaults. None equals its default,
    // so a field the loader passed over would show up.
    int count = 7;
    float speed = 1.5f;
    bool flag = false;
    Kind kind = Kind::Small;
    engine::Vec2 point;
    std::vector<engine::Vec2> points;
    // Written in JSON as {"ref": "Root/Child"}, a path of entity names from the root down.
    Ref<Entity> target;
    Ref<Entity> self;
    // A reference to a component also starts from an entity path, and the entity found there must
    // carry a Linker. Otherwise the loader reports "entity 'C' has no Linker".
    Ref<Linker> other;
    // Given in JSON as a plain string, the template's path without folder or extension, such as
    // "Prefabs/Box".
    engine::TemplatePtr prefab;

    // The strings are the keys the loader accepts in JSON, and they reappear in its error lines as
    // "Linker.count". Renaming one breaks both the scenes and the expected messages.
    static void reflect(engine::Reflect<Linker>& r) {
        r.field("label", &Linker::label)
            .field("count", &Linker::count)
            .field("speed", &Linker::speed)
            .field("flag", &Linker::flag)
            .field("kind", &Linker::kind)
            .field("point", &Linker::point)
            .field("points", &Linker::points)
            .field("target", &Linker::target)
            .field("self", &Linker::self)
            .field("other", &Linker::other)
            .field("prefab", &Linker::prefab);
    }
};

// Resources are looked up under "resources" in this folder and scenes under "scenes". Expected
// messages that name a fixture file are built from it too.
const std::string kAssets = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/engine";

class SceneLoadingTest : public ::testing::Test {
protected:
    // Runs before each test, so within one process the same types and enum are registered again
    // and again.
    void SetUp() override {
        engine::registerComponent<Recorder>();
        engine::registerComponent<Linker>();
        // The order given here is the order in which the error for a bad value lists the names:
        // "none of Small, Big".
        engine::defineEnum<Kind>({{"Small", Kind::Small}, {"Big", Kind::Big}});
        Recorder::journal = &journal;
    }
    // The journal vector dies with the fixture while the static pointer lives on, so it is cleared
    // before a later hook could write through it.
    void TearDown() override { Recorder::journal = nullptr; }

    // Builds a scene from JSON and returns its error lines.
    static std::vector<std::string> errorsOf(const std::string& json) {
        std::vector<std::unique_ptr<Entity>> roots;
        std::vector<std::string> errors;
        // "level.json" is only a label put in front of each error; the JSON comes from the string
        // and no such file is opened.
        engine::SceneLoader::buildScene(nlohmann::json::parse(json), "level.json", roots, errors);
        // Building is all or nothing: one error anywhere in the scene must leave no roots at all,
        // not just drop the faulty entity.
        if (!errors.empty()) {
            EXPECT_TRUE(roots.empty()) << "a broken file builds nothing";
        }
        return errors;
    }

    // A fixture member outlives the TestWorld local to a test body, so destroy hooks run while
    // that world is torn down still have a vector to write to.
    std::vector<std::string> journal;
};

TEST_F(SceneLoadingTest, FieldsOfEveryKindAndTransformsAreRead) {
    TestWorld tw(kAssets);
    // Root refers to "Other", which comes later in the file, so references can only be resolved
    // once all entities exist.
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [
        {"name": "Root", "position": [1, 2, -3], "rotation": 90, "scale": [2, 2], "layer": "Checkpoint",
         "tag": "Trap",
         "components": [{"type": "Linker", "label": "hi", "count": 3, "speed": 0.25, "flag": true,
                          "kind": "Big", "point": {"x": 4, "y": 5}, "points": [[0, 0], [1, 0], [1, 1]],
                          "target": {"ref": "Root/Child"}, "other": {"ref": "Other", "component": "Linker"},
                          "prefab": "Prefabs/Box"}],
         "children": [{"name": "Child", "position": [1, 0]}]},
        {"name": "Other", "components": [{"type": "Linker"}]}]})"));
    Entity* root = tw.world().activeScene().findRoot("Root");
    ASSERT_NE(root, nullptr);
    const Linker& l = *root->getComponent<Linker>();
    EXPECT_EQ(l.label, "hi");
    EXPECT_EQ(l.count, 3);
    EXPECT_FLOAT_EQ(l.speed, 0.25f);
    EXPECT_TRUE(l.flag);
    EXPECT_EQ(l.kind, Kind::Big);
    // A vector may be written as an object, as here, or as an array, as in "points"; both forms
    // must read alike.
    EXPECT_EQ(l.point, (engine::Vec2{4, 5}));
    ASSERT_EQ(l.points.size(), 3u);
    EXPECT_EQ(l.points[2], (engine::Vec2{1, 1}));
    EXPECT_EQ(l.target.get(), root->findChild("Child"));
    EXPECT_EQ(l.other.get(), tw.world().activeScene().findRoot("Other")->getComponent<Linker>());
    ASSERT_NE(l.prefab, nullptr);
    EXPECT_EQ(l.prefab->path, "Prefabs/Box");
    EXPECT_EQ(root->layer(), 11);
    EXPECT_TRUE(root->compareTag("Trap"));

    // The child at local (1, 0) under a parent turned 90 degrees and scaled 2 sits at (1, 4).
    const engine::Vec3 p = root->findChild("Child")->position();
    // Scale applies first, then rotation, then the parent's position: (1, 0) becomes (2, 0), then
    // (0, 2), then (1, 4). The tolerance is there because a 90 degree turn is not exact in floats.
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 4.0f, 1e-5f);
    // The child gives only x and y, so its own z is 0 and the parent's -3 comes through.
    EXPECT_NEAR(p.z, -3.0f, 1e-5f);
}

TEST_F(SceneLoadingTest, MalformedInputIsReportedWithFileEntityPathAndField) {
    TestWorld tw(kAssets);
    struct Case {
        const char* json;
        std::string error;
    };
    // A line reads file, entity path, component and field, then the complaint. The path runs from
    // the root, so B inside A is 'A/B'. A fault inside a template is told with the template's own
    // file, as the Loop case shows.
    const Case cases[] = {
        {R"({"entities": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Linker", "count": "x"}]}]}]})",
         "level.json: entity 'A/B': Linker.count: expected a whole number"},
        {R"({"entities": [{"name": "A", "components": [{"type": "Linker", "speed": true}]}]})",
         "level.json: entity 'A': Linker.speed: expected a number"},
        {R"({"entities": [{"name": "A", "components": [{"type": "Linker", "colour": 1}]}]})",
         "level.json: entity 'A': Linker: no field \"colour\""},
        {R"({"entities": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "level.json: entity 'A': unknown component \"Nope\""},
        {R"({"entities": [{"name": "A", "components": [{"type": "Linker", "kind": "Huge"}]}]})",
         "level.json: entity 'A': Linker.kind: \"Huge\" is none of Small, Big"},
        {R"({"entities": [{"name": "A", "components": [{"type": "Linker", "target": {"ref": "A/Missing"}}]}]})",
         "level.json: entity 'A': Linker.target: no entity at \"A/Missing\""},
        {R"({"entities": [{"name": "A", "components": [{"type": "Linker", "other": {"ref": "A"}}]},
                          {"name": "B", "components": [{"type": "Linker", "other": {"ref": "C"}}]},
                          {"name": "C"}]})",
         "level.json: entity 'B': Linker.other: entity 'C' has no Linker"},
        {R"({"entities": [{"name": "A", "layer": "Water"}]})", "level.json: entity 'A': no layer is named \"Water\""},
        {R"({"entities": [{"name": "A", "position": [1]}]})",
         "level.json: entity 'A': position: expected [x, y] or [x, y, z]"},
        {R"({"entities": [{"name": "A", "colour": "red"}]})", "level.json: entity 'A': unknown key \"colour\""},
        {R"({"entities": [{"template": "Prefabs/Missing", "name": "X"}]})",
         "level.json: entity 'X': no template at \"Prefabs/Missing\""},
        {R"({"entities": [{"template": "Prefabs/Box", "overrides": {"Hinge": {"active": false}}}]})",
         "level.json: entity 'Box/Hinge': the template \"Prefabs/Box\" has no child \"Hinge\""},
        {R"({"entities": [{"template": "Prefabs/Loop"}]})",
         kAssets + "/resources/Prefabs/Loop.json: entity 'Loop': template \"Prefabs/Loop\" contains itself"},
        {R"({"entities": [{"template": "../secret"}]})", "level.json: no template at \"../secret\""},
        {R"({"things": []})", "level.json: a scene is {\"entities\": [ ... ]}"},
    };
    engine::LogCapture quiet;
    for (const Case& c : cases) {
        const auto errors = errorsOf(c.json);
        // Searches the whole list because one input may yield further errors; only the expected
        // line has to be among them, word for word.
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end())
            << "input: " << c.json << "\nfirst error: " << (errors.empty() ? "(none)" : errors.front());
    }
}

TEST_F(SceneLoadingTest, SyntaxErrorNamesFileLineAndColumn) {
    TestWorld tw(kAssets);
    engine::LogCapture log;
    std::vector<std::unique_ptr<Entity>> roots;
    // Unlike buildScene, this call reads the file itself and sends its errors to the log, so the
    // test looks there.
    EXPECT_FALSE(engine::SceneLoader::buildSceneFile(kAssets + "/scenes/Broken.json", roots));
    EXPECT_TRUE(log.contains(LogLevel::Error, kAssets + "/scenes/Broken.json: not valid JSON at line 6, column 1"))
        << (log.lines().empty() ? "" : log.lines().front().text);
}

TEST_F(SceneLoadingTest, TemplateInstanceResolvesItsOwnPathsAndTakesOverrides) {
    TestWorld tw(kAssets);
    // Both instances come from one template. Box A changes a component the template already has
    // and points ahead to Box B; Box B replaces the layer and reaches into the child Lid through
    // "overrides".
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [
        {"name": "Marker"},
        {"template": "Prefabs/Box", "name": "Box A", "position": [10, 0],
         "components": [{"type": "Linker", "count": 1, "other": {"ref": "Box B", "component": "Linker"}}]},
        {"template": "Prefabs/Box", "name": "Box B", "layer": 0,
         "overrides": {"Lid": {"position": [0, 3], "components": [{"type": "Linker", "label": "open"}]}}}]})"));
    const engine::Scene& scene = tw.world().activeScene();
    Entity* a = scene.findRoot("Box A");
    Entity* b = scene.findRoot("Box B");
    ASSERT_TRUE(a && b);

    const Linker& la = *a->getComponent<Linker>();
    EXPECT_EQ(la.label, "box") << "template values stay where the instance says nothing";
    // Label and count sit on the same component: the instance's Linker entry is merged into the
    // template's Linker, not added as a second one.
    EXPECT_EQ(la.count, 1);
    EXPECT_EQ(la.target.get(), a->findChild("Lid")) << "a template's paths start at its own instance";
    // The template's reference to its own root follows the instance, though that root is now
    // called "Box A".
    EXPECT_EQ(la.self.get(), a);
    EXPECT_EQ(la.other.get(), b->getComponent<Linker>()) << "an instance's own paths are the scene's";
    EXPECT_EQ(a->position(), (engine::Vec3{10, 0, 0}));
    EXPECT_TRUE(a->compareTag("Objects"));
    EXPECT_EQ(a->layer(), 9);

    // Layer 0 is a real value here. Were it taken as "not given", the template's 9 would show.
    EXPECT_EQ(b->layer(), 0);
    EXPECT_EQ(b->findChild("Lid")->getComponent<Linker>()->label, "open");
    EXPECT_EQ(b->findChild("Lid")->localPosition(), (engine::Vec3{0, 3, 0}));
    // Had the override been written into the shared template data, Box A's lid would read "open"
    // as well.
    EXPECT_EQ(a->findChild("Lid")->getComponent<Linker>()->label, "lid") << "instances share nothing";
}

TEST_F(SceneLoadingTest, NestedTemplateInstancesKeepTheirOverrides) {
    TestWorld tw(kAssets);
    Entity* crate = tw.world().instantiate(engine::Resources::loadTemplate("Prefabs/Crate"), {3, 4, 0}, 0.0f);
    ASSERT_NE(crate, nullptr);
    Entity* inner = crate->findChild("Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->findChild("Lid")->getComponent<Linker>()->label, "inner lid");
    // The target is found inside Inner, the nested instance, and not from the crate's root.
    EXPECT_EQ(inner->getComponent<Linker>()->target.get(), inner->findChild("Lid"));
    // The crate stands at (3, 4) with no turn, so the inner box lies 5 to its right.
    EXPECT_EQ(inner->position(), (engine::Vec3{8, 4, 0}));
}

TEST_F(SceneLoadingTest, MissingResourceIsAnEmptyResultAndAWarning) {
    TestWorld tw(kAssets);
    engine::LogCapture log;
    EXPECT_EQ(engine::Resources::loadTemplate("Prefabs/Nothing"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Resource not found: Prefabs/Nothing"));
    // A null template gives a null entity, so the result of a failed loadTemplate can be passed
    // straight on.
    EXPECT_EQ(tw.world().instantiate(nullptr), nullptr);
}

TEST_F(SceneLoadingTest, BuildListGivesNamesAndIndexes) {
    TestWorld tw(kAssets);
    auto& scenes = tw.world().scenes();
    EXPECT_EQ(scenes.sceneCountInBuildSettings(), 3);
    EXPECT_EQ(scenes.scenePathByBuildIndex(1), "scenes/Second.json");
    EXPECT_EQ(scenes.buildIndexOf("Second"), 1);
    // Indexes start at 0, so -1 can stand for a scene that is not in the list.
    EXPECT_EQ(scenes.buildIndexOf("Third"), -1);
    EXPECT_EQ(engine::SceneManager::nameFromPath("Assets/Scenes/Level 3.unity"), "Level 3");
    EXPECT_EQ(engine::SceneManager::nameFromPath("Level 3"), "Level 3");
    // Only the part after the last slash counts, and only its last extension is cut: "c.d.e"
    // becomes "c.d", and the dot in the folder name plays no part.
    EXPECT_EQ(engine::SceneManager::nameFromPath("a.b/c.d.e"), "c.d");
}

TEST_F(SceneLoadingTest, LoadIsDeferredPersistentEntitiesSurviveAndLoadedEventFollowsCreation) {
    TestWorld tw(kAssets);
    ASSERT_TRUE(tw.world().scenes().loadScene("First"));
    tw.frame(0.01f);
    ASSERT_EQ(tw.world().activeScene().name(), "First");
    Entity* keeper = tw.world().activeScene().findRoot("Keeper");
    // Held as a Ref, not a pointer, because Local is destroyed with its scene and the test asks
    // about it afterwards.
    Ref<Entity> local(tw.world().activeScene().findRoot("Local"));
    keeper->markPersistent();
    Ref<Entity> keeperRef(keeper);
    // Start hooks run in the frame after a load. This extra frame uses them up, so the list
    // checked below begins with plain frame hooks.
    tw.frame(0.01f);
    journal.clear();

    std::vector<std::string> events;
    // The event is written into the same journal as the hooks, which is what makes their relative
    // order testable.
    auto token = tw.world().scenes().sceneLoaded.subscribe([&](engine::Scene& s, engine::LoadSceneMode) {
        journal.push_back("loaded:" + s.name());
    });
    ASSERT_TRUE(tw.world().scenes().loadScene("Second"));
    EXPECT_EQ(tw.world().activeScene().name(), "First") << "nothing happens before the end of the frame";
    tw.frame(0.01f);
    // The old scene finishes its frame first, then Local goes, then Arrival is made, and the event
    // comes last. Keeper shows no disable or destroy, and Arrival has no start yet.
    EXPECT_EQ(journal, (std::vector<std::string>{"Keeper:frame", "Local:frame", "Local:disable", "Local:destroy",
                                                 "Arrival:create", "Arrival:enable", "loaded:Second"}));
    EXPECT_EQ(tw.world().activeScene().name(), "Second");
    EXPECT_EQ(tw.world().activeScene().buildIndex(), 1);
    EXPECT_FALSE(local);
    EXPECT_TRUE(keeperRef);
    journal.clear();
    tw.frame(0.01f);
    EXPECT_EQ(journal, (std::vector<std::string>{"Arrival:start", "Keeper:frame", "Arrival:frame"}));
    tw.world().scenes().sceneLoaded.unsubscribe(token);
}

// The physics steps of the frames after a load, from a world whose clock ran `before` seconds
// in the first scene.
std::vector<std::string> stepsAfterLoad(std::vector<std::string>& journal, float before) {
    // A new world for each call, so the time run in the first scene is the only thing that differs
    // between results.
    TestWorld tw(kAssets);
    tw.world().scenes().loadScene("First");
    tw.frame();
    tw.runSeconds(before);
    tw.world().scenes().loadScene("Second");
    tw.frame();
    journal.clear();
    // Switched on only for the frames measured. The flag is static, so left on it would add
    // physics lines to the journals of other tests.
    Recorder::recordPhysics = true;
    for (int i = 0; i < 6; ++i) {
        tw.frame();
        // Marks the end of a frame: the steps listed before a mark happened in that frame.
        journal.push_back("--");
    }
    Recorder::recordPhysics = false;
    std::vector<std::string> arrival;
    for (const std::string& line : journal)
        if (line == "--" || line == "Arrival:physics") arrival.push_back(line);
    return arrival;
}

TEST_F(SceneLoadingTest, ASceneLoadStartsTheFixedStepClockAfresh) {
    // Frames of 1/60 s leave a different part of a 0.02 s step over after each of these runs;
    // the new scene must not inherit it, so it steps the same whatever came before.
    const std::vector<std::string> fresh = stepsAfterLoad(journal, 0.0f);
    for (float before : {0.05f, 0.1f, 1.0f / 60.0f * 7}) {
        SCOPED_TRACE(before);
        EXPECT_EQ(stepsAfterLoad(journal, before), fresh);
    }
    // The first frame of the new scene runs no physics (1/60 s is less than one step), the
    // second one step: the clock started at the load.
    ASSERT_GE(fresh.size(), 3u);
    // Time adds up to 0.0167 s after one frame and 0.0333 s after two. The first entry is
    // therefore a bare mark, and a step of 0.02 s comes before the second mark.
    EXPECT_EQ(fresh[0], "--");
    EXPECT_EQ(fresh[1], "Arrival:physics");
}

TEST_F(SceneLoadingTest, BrokenSceneLeavesTheCurrentScenePlaying) {
    TestWorld tw(kAssets);
    tw.world().scenes().loadScene("First");
    tw.frame();
    engine::LogCapture log;
    // True means only that the request was accepted. The file is parsed at the end of the frame,
    // where the failure is logged.
    EXPECT_TRUE(tw.world().scenes().loadScene("Broken")) << "the file exists: the request is taken";
    tw.frame();
    EXPECT_EQ(tw.world().activeScene().name(), "First");
    // Local is still there, so the new scene must be built in full before the old one is taken
    // down.
    EXPECT_NE(tw.world().activeScene().findRoot("Local"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Scene \"Broken\" was not loaded"));
    EXPECT_FALSE(tw.world().scenes().loadScene("Nowhere"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Scene \"Nowhere\" is not in the build and is no scene file"));
}

}  // namespace

// The command line asks this before any window opens, so a run never starts on a scene it
// could not show.
TEST_F(SceneLoadingTest, CheckingASceneBuildsItWithoutLoadingIt) {
    TestWorld tw(kAssets);
    testing_support::TempDir dir;
    // The scene lies in a temporary folder, yet "Prefabs/Loop" is still looked up in the world's
    // assets. The cycle sits in a child, so the check has to go below the roots.
    dir.write("Cycle.json", R"({"entities": [{"name": "Outer", "children": [{"template": "Prefabs/Loop"}]}]})");
    engine::LogCapture log;
    EXPECT_TRUE(tw.world().scenes().checkScene("First"));
    EXPECT_FALSE(tw.world().scenes().checkScene("Broken"));
    EXPECT_FALSE(tw.world().scenes().checkScene("Nowhere"));
    // A scene can be named by file path as well as by its name in the build list.
    EXPECT_FALSE(tw.world().scenes().checkScene(dir.file("Cycle.json")));
    EXPECT_TRUE(log.contains(LogLevel::Error, kAssets + "/resources/Prefabs/Loop.json: entity 'Loop': template "
                                                        "\"Prefabs/Loop\" contains itself"));
    // The successful check of "First" must leave no trace either: nothing is queued, and the
    // world's initial scene stays active.
    EXPECT_FALSE(tw.world().scenes().hasPendingLoad());
    EXPECT_EQ(tw.world().activeScene().name(), "Untitled");
}
