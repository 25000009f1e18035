// Solid ground that a rope may meet must bend it: the rope's wrap test considers polygon
// colliders only, so a box or circle on the solid layer lets the rope run straight through the
// rock. Every shipped template and every fixture scene is read as written and checked.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// Entities of a scene or template tree on the solid layer with a collider the rope passes.
void collectPassableGround(const nlohmann::json& e, const std::string& path, std::vector<std::string>& out) {
    if (!e.is_object()) return;
    const std::string here = path + "/" + e.value("name", std::string("?"));
    if (e.value("layer", nlohmann::json()).is_string() && e["layer"] == "SolidGround" && e.contains("components")) {
        for (const auto& c : e["components"]) {
            const std::string type = c.is_object() ? c.value("type", std::string()) : std::string();
            if (type == "BoxCollider2D" || type == "CircleCollider2D") out.push_back(here + " (" + type + ")");
        }
    }
    if (e.contains("children"))
        for (const auto& child : e["children"]) collectPassableGround(child, here, out);
}

std::vector<std::string> passableGroundIn(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
        if (file.path().extension() != ".json") continue;
        std::ifstream in(file.path());
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded()) continue;  // the broken fixtures are broken on purpose
        std::vector<std::string> found;
        if (doc.is_object() && doc.contains("entities") && doc["entities"].is_array())
            for (const auto& e : doc["entities"]) collectPassableGround(e, "", found);
        else
            collectPassableGround(doc, "", found);
        for (const std::string& f : found) out.push_back(file.path().string() + ": " + f);
    }
    return out;
}

TEST(GroundFilesTest, SolidGroundIsAPolygonInEveryTemplateAndFixture) {
    for (const std::string& folder : {std::string(HOOKBRIDGE_ASSETS_DIR) + "/resources", std::string(HOOKBRIDGE_FIXTURES_DIR)}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(std::filesystem::is_directory(folder));
        for (const std::string& ground : passableGroundIn(folder)) ADD_FAILURE() << "the rope runs through " << ground;
    }
}

}  // namespace
