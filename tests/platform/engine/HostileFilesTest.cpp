/*
 * Feeds broken, oversized and extreme input to the engine's readers and checks the exact error
 * each one gives. Tests of field values go through errorsOf, which parses the text itself and
 * hands the document to the scene loader; tests of reading write a real file and call the file
 * readers. The bounds come in layers: file kind and size first, then bracket depth, JSON validity,
 * and finally the depth and number of entities. A failed scene load must leave no roots behind.
 * The fixture registers the Gauge component, whose fields give the loader one of each number type
 * to refuse.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/FileRead.h"
#include "platform/engine/LoadContext.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::LogLevel;
using testing_support::TempDir;
using testing_support::TestWorld;

// Files written by someone who means harm, or by a tool gone wrong: every one of them is a clear
// error naming the file, the entity and the field, and none of them crashes or hangs the game.
namespace {

// The values leave a gap at 1 on purpose, so a check of the lowest and highest value alone would
// let an undefined enumerator through.
enum class Shade { Light = 0, Dark = 2 };

class Gauge final : public engine::Component {
    ENGINE_COMPONENT(Gauge, engine::Component)
public:
    int count = 0;
    // An eight-bit field makes narrowing visible: unchecked, 256 would wrap to 0 and -1 to 255.
    std::uint8_t small = 0;
    float speed = 0.0f;
    Shade shade = Shade::Light;
    engine::Vec2 point;

    // The names given here are the JSON keys, and they also appear in the error lines as
    // Gauge.count and so on, so renaming one changes the expected errors.
    static void reflect(engine::Reflect<Gauge>& r) {
        r.field("count", &Gauge::count)
            .field("small", &Gauge::small)
            .field("speed", &Gauge::speed)
            .field("shade", &Gauge::shade)
            .field("point", &Gauge::point);
    }
};

std::vector<std::string> errorsOfDoc(const nlohmann::json& doc) {
    std::vector<std::unique_ptr<Entity>> roots;
    std::vector<std::string> errors;
    const bool ok = engine::SceneLoader::buildScene(doc, "level.json", roots, errors);
    // Success and an empty error list must go together, so a loader that fails silently or reports
    // an error yet returns true is caught in each test that uses this helper.
    EXPECT_EQ(ok, errors.empty());
    if (!ok) {
        EXPECT_TRUE(roots.empty()) << "a broken file builds nothing";
    }
    return errors;
}

std::vector<std::string> errorsOf(const std::string& json) { return errorsOfDoc(nlohmann::json::parse(json)); }

bool contains(const std::vector<std::string>& lines, const std::string& wanted) {
    // The whole line has to match, not a part of it, so the file, entity and field named in the
    // message are checked as well.
    for (const std::string& l : lines)
        if (l == wanted) return true;
    return false;
}

// Gives a failed check something to print, with a fixed text when there is no line, since front()
// on an empty vector is undefined.
std::string firstOf(const std::vector<std::string>& lines) { return lines.empty() ? "(no error)" : lines.front(); }
std::string firstOf(const engine::LogCapture& log) { return log.lines().empty() ? "(no line)" : log.lines().front().text; }

class HostileFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration has to come before a scene names the type "Gauge", because the loader finds
        // components and enumerators by their registered names.
        engine::registerComponent<Gauge>();
        engine::defineEnum<Shade>({{"Light", Shade::Light}, {"Dark", Shade::Dark}});
    }
    TestWorld tw;
};

struct NumberCase {
    const char* name;
    // This fragment is placed after the name, so "scale": [1e39, 1] becomes {"entities": [{"name":
    // "A", "scale": [1e39, 1]}]}. It must be valid JSON once it is put in.
    const char* entity;  // the entity's JSON without braces, named "A"
    const char* error;   // the whole error line
};

class HostileNumberTest : public HostileFilesTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(HostileNumberTest, IsAnErrorWithFileEntityAndField) {
    const NumberCase& c = GetParam();
    // The document is parsed before the loader sees it, so these numbers have to fit a double;
    // larger ones fail earlier and have a test of their own.
    const auto errors = errorsOf(std::string(R"({"entities": [{"name": "A", )") + c.entity + "}]}");
    EXPECT_TRUE(contains(errors, c.error)) << "first error: " << firstOf(errors);
}

// The values sit past the limits of their field: an int ends at 2147483647, a byte at 255 and a
// float near 3.4028e38. The largest unsigned value, 18446744073709551615, would turn into -1 if it
// were cast to a signed type first, so the check must come before the conversion. A whole number
// written as a float, such as 256.0, is held to the same range.
INSTANTIATE_TEST_SUITE_P(
    BeyondTheirField, HostileNumberTest,
    ::testing::Values(
        NumberCase{"WholeFloatBeyondInt", R"("components": [{"type": "Gauge", "count": 3e9}])",
                   "level.json: entity 'A': Gauge.count: number out of range"},
        NumberCase{"HugeWholeFloat", R"("components": [{"type": "Gauge", "count": 1e300}])",
                   "level.json: entity 'A': Gauge.count: number out of range"},
        NumberCase{"LargestUnsigned", R"("components": [{"type": "Gauge", "count": 18446744073709551615}])",
                   "level.json: entity 'A': Gauge.count: number out of range"},
        NumberCase{"NegativeForUnsigned", R"("components": [{"type": "Gauge", "small": -1}])",
                   "level.json: entity 'A': Gauge.small: number out of range"},
        NumberCase{"BeyondByte", R"("components": [{"type": "Gauge", "small": 256.0}])",
                   "level.json: entity 'A': Gauge.small: number out of range"},
        NumberCase{"FloatBeyondFloat", R"("components": [{"type": "Gauge", "speed": 3.5e38}])",
                   "level.json: entity 'A': Gauge.speed: number out of range"},
        NumberCase{"FloatBelowFloat", R"("components": [{"type": "Gauge", "speed": -1e300}])",
                   "level.json: entity 'A': Gauge.speed: number out of range"},
        NumberCase{"UndefinedEnumerator", R"("components": [{"type": "Gauge", "shade": 99999}])",
                   "level.json: entity 'A': Gauge.shade: 99999 is no value of this enumeration"},
        NumberCase{"GapBetweenEnumerators", R"("components": [{"type": "Gauge", "shade": 1}])",
                   "level.json: entity 'A': Gauge.shade: 1 is no value of this enumeration"},
        NumberCase{"PointBeyondFloat", R"("components": [{"type": "Gauge", "point": [1e39, 0]}])",
                   "level.json: entity 'A': Gauge.point: x is out of range"},
        NumberCase{"PositionBeyondFloat", R"("position": [0, 1e39])",
                   "level.json: entity 'A': position: y is out of range"},
        NumberCase{"ScaleBeyondFloat", R"("scale": [1e39, 1])", "level.json: entity 'A': scale: x is out of range"},
        NumberCase{"RotationBeyondFloat", R"("rotation": -1e39)",
                   "level.json: entity 'A': rotation is a number of degrees"},
        NumberCase{"LayerAsLargestUnsigned", R"("layer": 18446744073709551615)",
                   "level.json: entity 'A': layer 18446744073709551615 is outside 0 to 31"},
        NumberCase{"ChestOfNoSize", R"("components": [{"type": "RewardChest", "size": 99999}])",
                   "level.json: entity 'A': RewardChest.size: 99999 is no value of this enumeration"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HostileFilesTest, NumbersAtTheEdgeOfTheirFieldStillLoad) {
    // These values lie just inside the same limits, so a check that is too strict fails here.
    // 255.0 and 2147483647.0 also show that an integer field takes a float without a fraction, and
    // 2 is the enumerator after the gap.
    EXPECT_TRUE(errorsOf(R"({"entities": [{"name": "A", "position": [-3.4e38, 3.4e38],
        "components": [{"type": "Gauge", "count": -2147483648, "small": 255.0, "speed": 3.4e38, "shade": 2}]},
        {"name": "B", "components": [{"type": "Gauge", "count": 2147483647.0}]}]})")
                    .empty());
}

// A number beyond the range of a double is not a parse error to the JSON library but an
// exception of its own; every reader of files meets it.
TEST_F(HostileFilesTest, ANumberBeyondDoubleRangeIsAnUnreadableFileForEveryReader) {
    TempDir dir;
    // The number stands alone, in a scene and in an input script, and the generic reader must give
    // the same message for each of them.
    for (const char* text : {"1e800", R"({"entities": [{"name": "A", "rotation": -1e800}]})",
                             R"({"events": [{"t": 1e800, "key": "Escape"}]})"}) {
        dir.write("hostile.json", text);
        nlohmann::json doc;
        std::string error;
        EXPECT_FALSE(engine::Resources::readJsonFile(dir.file("hostile.json"), doc, error)) << text;
        EXPECT_EQ(error, dir.file("hostile.json") + ": not valid JSON: a number is beyond the range of numbers");

        engine::LogCapture log;
        std::vector<std::unique_ptr<Entity>> roots;
        EXPECT_FALSE(engine::SceneLoader::buildSceneFile(dir.file("hostile.json"), roots)) << text;
        // The scene loader must log the very line that readJsonFile returned. This comes before
        // the input script call, which is handed the same error string and may overwrite it.
        EXPECT_TRUE(log.contains(LogLevel::Error, error));
        EXPECT_FALSE(engine::InputScript::loadFile(dir.file("hostile.json"), error)) << text;
    }
}

TEST_F(HostileFilesTest, ATemplateFileBeyondDoubleRangeIsAMissingTemplate) {
    TempDir assets;
    // Templates are looked up under resources in the root folder, so the folders must exist before
    // the file is written, and the root must be set before the load.
    std::filesystem::create_directories(assets.file("resources/Prefabs"));
    assets.write("resources/Prefabs/Huge.json", R"({"name": "Huge", "position": [1e800, 0]})");
    engine::Resources::setRoot(assets.path());
    engine::LogCapture log;
    const auto errors = errorsOf(R"({"entities": [{"template": "Prefabs/Huge"}]})");
    // The failure shows in two places: the scene's error says that the template is missing, and
    // the log says why its file could not be read.
    EXPECT_TRUE(contains(errors, "level.json: no template at \"Prefabs/Huge\"")) << firstOf(errors);
    EXPECT_TRUE(log.contains(LogLevel::Error, assets.file("resources/Prefabs/Huge.json") +
                                                  ": not valid JSON: a number is beyond the range of numbers"));
}

// Each entity level costs a frame of recursion in the loader and in every walk of the tree.
std::string nestedChildren(int depth) {
    // Opening and closing parts grow together so the result stays balanced: each level adds one
    // entity, which costs two brackets, a brace and a square one. A depth of 1 gives a single
    // entity with no children.
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += R"({"name": "E", "children": [)";
        close += "]}";
    }
    return R"({"entities": [)" + open + close + "]}";
}

TEST_F(HostileFilesTest, AFileNestedTooDeepIsRefusedBeforeItIsParsed) {
    TempDir dir;
    dir.write("deep.json", nestedChildren(20000));
    engine::LogCapture log;
    std::vector<std::unique_ptr<Entity>> roots;
    EXPECT_FALSE(engine::SceneLoader::buildSceneFile(dir.file("deep.json"), roots));
    // The bound counts brackets of both kinds. The opening text takes 14 characters and 2 levels,
    // and each entity takes 27 characters and 2 levels, so 63 entities reach level 128 at column
    // 14 + 63 * 27 = 1715. The next brace, at column 1716, is one too deep. Changing the spacing
    // in nestedChildren moves this column.
    EXPECT_TRUE(log.contains(LogLevel::Error, dir.file("deep.json") + ": nested more than 128 deep at line 1, column 1716"))
        << firstOf(log);
}

TEST_F(HostileFilesTest, EntitiesNestedPastTheBoundAreOneErrorAndNothingLoads) {
    // This goes through errorsOf and not through a file, because 64 entities already take 130
    // brackets and a file would be refused for its text first.
    const auto errors = errorsOf(nestedChildren(engine::LoadContext::kMostNesting + 1));
    ASSERT_EQ(errors.size(), 1u);
    std::string path = "E";
    // The error names the last entity that was allowed, not the one too deep: starting from one E,
    // the loop adds 63 more, which makes a path of 64.
    for (int i = 1; i < engine::LoadContext::kMostNesting; ++i) path += "/E";
    EXPECT_EQ(errors.front(), "level.json: entity '" + path + "': entities and templates are nested more than 64 deep");
    EXPECT_TRUE(errorsOf(nestedChildren(engine::LoadContext::kMostNesting)).empty());
}

TEST_F(HostileFilesTest, TooManyEntitiesInOneLoadAreOneError) {
    nlohmann::json doc = {{"entities", nlohmann::json::array()}};
    // Counting up to and including the bound gives 20001 entities, one more than is allowed. The
    // load must stop at that point with one error and not report each further entity.
    for (int i = 0; i <= engine::LoadContext::kMostEntities; ++i) doc["entities"].push_back({{"name", "E"}});
    const auto errors = errorsOfDoc(doc);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), "level.json: more than 20000 entities in one load");
}

// Templates of templates multiply: 200 instances of a template that holds 200 instances.
TEST_F(HostileFilesTest, TemplatesThatMultiplyStopAtTheEntityBound) {
    TempDir assets;
    std::filesystem::create_directories(assets.file("resources/Prefabs"));
    nlohmann::json leaf = {{"name", "Leaf"}};
    nlohmann::json bush = {{"name", "Bush"}, {"children", nlohmann::json::array()}};
    for (int i = 0; i < 200; ++i) bush["children"].push_back({{"template", "Prefabs/Leaf"}});
    assets.write("resources/Prefabs/Leaf.json", leaf.dump());
    assets.write("resources/Prefabs/Bush.json", bush.dump());
    engine::Resources::setRoot(assets.path());
    nlohmann::json doc = {{"entities", nlohmann::json::array()}};
    // Each bush stands for itself and 200 leaves, so 200 of them would make 200 * 201 = 40200
    // entities from two small files. The count therefore has to run across templates, and the
    // error names the leaf's file because a leaf is what goes over the bound.
    for (int i = 0; i < 200; ++i) doc["entities"].push_back({{"template", "Prefabs/Bush"}});
    const auto errors = errorsOfDoc(doc);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), assets.file("resources/Prefabs/Leaf.json") + ": more than 20000 entities in one load");
}

// A path part longer than the system allows (255 bytes) makes std::filesystem::exists throw.
TEST_F(HostileFilesTest, APathPartTooLongForTheSystemIsAMissingResource) {
    const std::string longName(300, 'a');
    engine::LogCapture log;
    // A name of 300 characters must end as an ordinary null and a warning. An exception that got
    // out would fail the test, here and in the scene load below.
    EXPECT_EQ(engine::Resources::loadTemplate("Prefabs/" + longName), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Resource not found: Prefabs/" + longName));
    const auto errors = errorsOf(R"({"entities": [{"name": "A", "components": [
        {"type": "SpriteRenderer", "sprite": "Sprites/)" + longName + R"("},
        {"type": "AudioSource", "clip": "Audio/)" + longName + R"("}]}]})");
    (void)errors;  // a missing sprite or clip is a warning; what matters is that nothing threw
    // The scene's name takes another way to the file system than templates and sprites do, so it
    // is tried separately.
    EXPECT_FALSE(tw.world().scenes().loadScene(longName + ".json"));
}

// Numbers that fit a float can still add up to infinity (a position of 3e38 under a parent at
// 3e38) or give a shape an infinite area (a scale of 1e20); Box2D asserts on either.
TEST_F(HostileFilesTest, HugeFiniteTransformsNeverReachThePhysicsAsInfinity) {
    engine::LogCapture log;
    // Far and Farther add up to 6e38, beyond the float limit near 3.4e38. Wide's box has an area
    // of 1e20 * 1e20 = 1e40, and Heavy's box one of 1e60, both infinite as floats. The scene
    // itself must load, since each number fits its field when taken alone.
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [
        {"name": "Far", "position": [3e38, 0], "children": [
            {"name": "Farther", "position": [3e38, 0],
             "components": [{"type": "Rigidbody2D", "bodyType": "Dynamic"}, {"type": "BoxCollider2D", "size": [1, 1]}]}]},
        {"name": "Wide", "scale": [1e20, 1e20],
         "components": [{"type": "Rigidbody2D", "bodyType": "Dynamic"}, {"type": "BoxCollider2D", "size": [1, 1]},
                        {"type": "CircleCollider2D", "radius": 1}]},
        {"name": "Heavy", "components": [{"type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 3e38, "mass": 3e38},
                                         {"type": "BoxCollider2D", "size": [1e30, 1e30]}]}]})"));
    // The bodies have to be stepped as well as made, since gravity and mass only come in while the
    // simulation runs. Getting through the frames without an assert is half of the test; the
    // logged line is the other half.
    tw.frames(30);
    EXPECT_TRUE(log.contains(LogLevel::Error,
                             "'Far/Farther' has a position or rotation out of range; its body is placed at 0"));
}

// Something other than a file where a file is expected: every reader refuses it unread, with
// the same words, and none of them waits (a FIFO without a writer) or reads for ever (/dev/zero).
struct SpecialFileCase {
    const char* name;
    // Creates the special file at the path it is given. The path does not exist beforehand, as the
    // test's folder is new, and mkfifo or a symlink call would fail on one that did.
    std::function<void(const std::string&)> plant;
    const char* problem;
};

class SpecialFileTest : public HostileFilesTest, public ::testing::WithParamInterface<SpecialFileCase> {};

TEST_P(SpecialFileTest, IsRefusedUnreadByEveryReader) {
    TempDir dir;
    const std::string file = dir.file("hostile.json");
    GetParam().plant(file);
    // The text starts with a known value to show that a refused read leaves the caller's string
    // alone.
    std::string text = "untouched";
    const engine::FileRead read = engine::readFile(file, engine::FileKind::Scene, text);
    EXPECT_EQ(read.status, engine::ReadStatus::Refused);
    EXPECT_EQ(read.problem, GetParam().problem);
    EXPECT_EQ(text, "untouched");

    // The readers share this wording: the scene loader logs it as it is, the input script puts its
    // own words in front, and the layer table builds a sentence around the same problem text.
    const std::string line = file + ": cannot be read (" + GetParam().problem + ")";
    nlohmann::json doc;
    std::string error;
    EXPECT_FALSE(engine::Resources::readJsonFile(file, doc, error));
    EXPECT_EQ(error, line);
    engine::LogCapture log;
    std::vector<std::unique_ptr<Entity>> roots;
    EXPECT_FALSE(engine::SceneLoader::buildSceneFile(file, roots));
    EXPECT_TRUE(log.contains(LogLevel::Error, line)) << firstOf(log);
    EXPECT_FALSE(engine::InputScript::loadFile(file, error));
    EXPECT_EQ(error, "Input script " + line);
    EXPECT_FALSE(tw.world().layers().loadFile(file));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Layer table " + file + " cannot be read (" + GetParam().problem + ")"));
}

// Links are followed before the kind is judged, which is why a link to a device is reported as the
// device and a link to a folder as a folder. Opening a FIFO for reading normally waits for a
// writer, so a reader that opened it that way before checking would hang this test.
INSTANTIATE_TEST_SUITE_P(
    InsteadOfAFile, SpecialFileTest,
    ::testing::Values(
        SpecialFileCase{"Fifo", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
                        "it is a FIFO, not a file"},
        SpecialFileCase{"LinkToDevZero", [](const std::string& f) { std::filesystem::create_symlink("/dev/zero", f); },
                        "it is a character device, not a file"},
        SpecialFileCase{"LinkToDevNull", [](const std::string& f) { std::filesystem::create_symlink("/dev/null", f); },
                        "it is a character device, not a file"},
        SpecialFileCase{"Folder", [](const std::string& f) { std::filesystem::create_directory(f); },
                        "it is a folder, not a file"},
        SpecialFileCase{"LinkToAFolder", [](const std::string& f) { std::filesystem::create_directory_symlink("/", f); },
                        "it is a folder, not a file"}),
    [](const auto& param) { return std::string(param.param.name); });

// Each kind's bound holds to the byte: a file at it reads whole, one byte more is refused.
TEST_F(HostileFilesTest, EachKindReadsAFileAtItsBoundAndRefusesOneByteMore) {
    TempDir dir;
    const std::string file = dir.file("bounded");
    struct Bound {
        engine::FileKind kind;
        std::size_t bytes;
        const char* what;
    };
    // The sizes are written out here and not taken from mostBytesOf, so a changed bound fails the
    // test until both places agree. A kind added to FileKind needs its own row to be covered.
    for (const Bound& b : {Bound{engine::FileKind::Save, 64 * 1024, "a saved file"},
                           Bound{engine::FileKind::GamesServiceRecord, 1024 * 1024, "the games-service record"},
                           Bound{engine::FileKind::Scene, 32 * 1024 * 1024, "a scene file"},
                           Bound{engine::FileKind::Template, 32 * 1024 * 1024, "a template"},
                           Bound{engine::FileKind::InputScript, 16 * 1024 * 1024, "an input script"},
                           Bound{engine::FileKind::Settings, 1024 * 1024, "a settings file"}}) {
        SCOPED_TRACE(b.what);
        EXPECT_EQ(engine::mostBytesOf(b.kind), b.bytes);
        dir.write("bounded", std::string(b.bytes, 'x'));
        std::string text;
        ASSERT_TRUE(engine::readFile(file, b.kind, text).ok());
        EXPECT_EQ(text.size(), b.bytes);
        dir.write("bounded", std::string(b.bytes + 1, 'x'));
        // The string still holds the earlier, full read. A refusal must not clear it or fill it
        // with part of the larger file, which the size check below confirms.
        const engine::FileRead over = engine::readFile(file, b.kind, text);
        EXPECT_EQ(over.status, engine::ReadStatus::Refused);
        EXPECT_EQ(over.problem, "it holds more than " + engine::sizeText(b.bytes) + ", the most " + b.what + " may hold");
        EXPECT_EQ(text.size(), b.bytes) << "left as it was";
    }
    std::string text;
    // Missing is kept apart from Refused, so a caller can treat a file that is not there yet
    // differently from one that is there but unusable.
    EXPECT_EQ(engine::readFile(dir.file("none"), engine::FileKind::Save, text).status, engine::ReadStatus::Missing);
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("dangling"));
    // A link whose target does not exist counts as missing too, because the link is followed.
    EXPECT_EQ(engine::readFile(dir.file("dangling"), engine::FileKind::Save, text).status, engine::ReadStatus::Missing);
    dir.write("empty", "");
    // An empty file is a successful read with no text, not a missing one; whether emptiness makes
    // sense is left to whoever parses it.
    EXPECT_TRUE(engine::readFile(dir.file("empty"), engine::FileKind::Save, text).ok());
    EXPECT_EQ(text, "");
}

}  // namespace
