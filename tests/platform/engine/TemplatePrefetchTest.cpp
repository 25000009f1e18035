#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TemplateData.h"
#include "support/TestWorld.h"

namespace {

using engine::LogLevel;
using engine::Resources;
using engine::TemplatePrefetch;

// A scene naming two templates (one as an instance, one in a component's field), one of which
// names a third that names itself; beside them strings that are no template, a path out of the
// assets, a broken template, one that is not an entity, and a template nothing names.
void writeAssets(const testing_support::TempDir& assets) {
    std::filesystem::create_directories(assets.file("scenes"));
    std::filesystem::create_directories(assets.file("resources/Prefabs"));
    assets.write("scenes/Start.json", R"({"entities": [
        {"template": "Prefabs/A"},
        {"name": "Holder", "components": [{"type": "Anything", "prefab": "Prefabs/B", "title": "Prefabs are fun",
                                           "out": "../scenes/Start", "broken": "Prefabs/Broken",
                                           "list": "Prefabs/List", "numbers": [1, "Prefabs"]}]}]})");
    assets.write("resources/Prefabs/A.json", R"({"name": "A", "children": [{"template": "Prefabs/C"}]})");
    assets.write("resources/Prefabs/B.json", R"({"name": "B"})");
    assets.write("resources/Prefabs/C.json", R"({"name": "C", "components": [{"type": "Again", "me": "Prefabs/C"}]})");
    assets.write("resources/Prefabs/Broken.json", R"({"name": "Broken",)");
    assets.write("resources/Prefabs/List.json", R"([1, 2])");
    assets.write("resources/Prefabs/Unnamed.json", R"({"name": "Unnamed"})");
}

TEST(TemplatePrefetchTest, ReadsWhatTheSceneNamesAndLoadTemplateTakesItAsRead) {
    testing_support::TempDir assets;
    writeAssets(assets);
    testing_support::TestWorld tw(assets.path());
    TemplatePrefetch prefetch(assets.file("scenes/Start.json"));
    // A, B and C (through A), each once though C names itself; nothing else.
    EXPECT_EQ(prefetch.adopt(), 3u);
    EXPECT_EQ(prefetch.adopt(), 0u);

    // What loadTemplate gives now is what was read ahead, not the file as it is now.
    assets.write("resources/Prefabs/A.json", R"({"name": "A changed"})");
    const engine::TemplatePtr a = Resources::loadTemplate("Prefabs/A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->root["name"], "A");
    EXPECT_EQ(a->path, "Prefabs/A");
    EXPECT_EQ(a->file, assets.file("resources/Prefabs/A.json"));
    ASSERT_TRUE(Resources::loadTemplate("Prefabs/C"));
    EXPECT_EQ(Resources::loadTemplate("Prefabs/C")->root["name"], "C");

    // What the read-ahead left out is read when asked, and its faults are told as ever.
    engine::LogCapture log;
    EXPECT_FALSE(Resources::loadTemplate("Prefabs/Broken"));
    EXPECT_TRUE(log.containsPart(LogLevel::Error, "Prefabs/Broken.json: not valid JSON"));
    EXPECT_FALSE(Resources::loadTemplate("Prefabs/List"));
    EXPECT_TRUE(log.containsPart(LogLevel::Error, "a template is one entity object"));
    assets.write("resources/Prefabs/Unnamed.json", R"({"name": "Unnamed now"})");
    ASSERT_TRUE(Resources::loadTemplate("Prefabs/Unnamed"));
    EXPECT_EQ(Resources::loadTemplate("Prefabs/Unnamed")->root["name"], "Unnamed now");
}

TEST(TemplatePrefetchTest, GivesNothingForAnotherAssetsFolderOrAMissingScene) {
    testing_support::TempDir assets, other;
    writeAssets(assets);
    std::filesystem::create_directories(other.file("resources/Prefabs"));
    other.write("resources/Prefabs/A.json", R"({"name": "the other A"})");
    testing_support::TestWorld tw(assets.path());
    {
        TemplatePrefetch prefetch(assets.file("scenes/Start.json"));
        Resources::setRoot(other.path());
        EXPECT_EQ(prefetch.adopt(), 0u);
        ASSERT_TRUE(Resources::loadTemplate("Prefabs/A"));
        EXPECT_EQ(Resources::loadTemplate("Prefabs/A")->root["name"], "the other A");
    }
    Resources::setRoot(assets.path());
    engine::LogCapture log;
    TemplatePrefetch missing(assets.file("scenes/Missing.json"));
    EXPECT_EQ(missing.adopt(), 0u);
    EXPECT_TRUE(log.lines().empty());  // the scene's own load tells what is wrong with it
    // Destroyed unadopted, a read-ahead waits for its worker and gives nothing.
    { TemplatePrefetch dropped(assets.file("scenes/Start.json")); }
    assets.write("resources/Prefabs/B.json", R"({"name": "B now"})");
    ASSERT_TRUE(Resources::loadTemplate("Prefabs/B"));
    EXPECT_EQ(Resources::loadTemplate("Prefabs/B")->root["name"], "B now");
}

}  // namespace
