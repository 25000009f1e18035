/*
 * Sends a level through its shared forms, a text code and a file, and checks that it comes back
 * equal or is refused with a reason. The helpers build codes from arbitrary bytes without
 * LevelShare, so broken content can reach each stage of reading: prefix, letters, unpacking, JSON,
 * package and scene. Imported packages end up in MyLevels, which is why the refusal test looks
 * there too.
 */
#include "editor/LevelShare.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "editor/LevelDocument.h"
#include "editor/MyLevels.h"
#include "platform/engine/Resources.h"
#include "support/TestWorld.h"

using nlohmann::json;

namespace {

json level12() {
    json doc;
    std::string error;
    engine::Resources::readJsonFile(std::string(HOOKBRIDGE_SOURCE_DIR) + "/tests/fixtures/editor/BoulderLevel.json", doc, error);
    return doc;
}

// A code made the way the game makes them, from any bytes.
std::string codeOf(const std::string& bytes) {
    // compressBound gives the worst case. compress2 then overwrites size with the real length, and
    // the string is cut to it so that no unused zero bytes get encoded.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), 9);
    packed.resize(size);
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out = "HB1-";
    unsigned acc = 0;
    int bits = 0;
    // Bytes enter acc from the right and leave six bits at a time from the top. The bytes 0x78
    // 0xDA give 011110 (30, 'e'), then 001101 (13, 'N'), with 1010 left over. Bits already used
    // stay in acc, but the mask hides them.
    for (unsigned char c : packed) {
        acc = (acc << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += a[(acc >> bits) & 63];
        }
    }
    // Two or four leftover bits are filled with zeros on the right, so 1010 becomes 101000 (40,
    // 'o'). No padding sign follows.
    if (bits > 0) out += a[(acc << (6 - bits)) & 63];
    return out;
}

// The wrapper itself is well formed, so a refusal must come from the scene inside.
std::string packageText(const json& scene) {
    return json{{"hookbridgeLevel", 1}, {"name", "Bad"}, {"scene", scene}, {"replay", nullptr}}.dump();
}

}  // namespace

TEST(LevelShare, ALevelTravelsAsACodeAndAsAFileUnchanged) {
    testing_support::TestWorld tw;
    const json replay{{"army", {"Swordman:1:3"}}, {"verified", true}, {"seconds", 12}, {"events", json::array()}};
    const LevelShare::Package sent{"Desert run", level12(), replay};
    std::string error;

    const std::string code = LevelShare::makeCode(sent);
    ASSERT_EQ(code.rfind("HB1-", 0), 0u);
    EXPECT_LT(code.size(), level12().dump().size() / 3) << "a code is much shorter than the level";
    // Wrapped over lines by a chat program, it still reads.
    std::string wrapped = code;
    // The step is 61 because each inserted newline takes a place too, which leaves 60 characters
    // of code on every full line.
    for (std::size_t at = 60; at < wrapped.size(); at += 61) wrapped.insert(at, "\n");
    const auto fromCode = LevelShare::readCode(wrapped, error);
    ASSERT_TRUE(fromCode) << error;
    EXPECT_EQ(fromCode->name, "Desert run");
    EXPECT_EQ(fromCode->scene, sent.scene);
    EXPECT_EQ(fromCode->replay, replay);

    const auto fromFile = LevelShare::readFile(LevelShare::makeFile(sent), error);
    ASSERT_TRUE(fromFile) << error;
    EXPECT_EQ(fromFile->scene, sent.scene);

    const std::string name = LevelShare::importPackage(*fromCode, error);
    EXPECT_EQ(name, "Desert run");
    // A name already in use gets a number instead of replacing the level stored under it.
    EXPECT_EQ(LevelShare::importPackage(*fromCode, error), "Desert run 2");
    json scene, kept;
    ASSERT_TRUE(MyLevels::load(name, scene, kept, error)) << error;
    EXPECT_EQ(scene, sent.scene);
    EXPECT_TRUE(kept.value("verified", false));
}

TEST(LevelShare, BadCodesAndFilesAreRefusedWithAReason) {
    testing_support::TestWorld tw;
    // Ends as 41 arrays, one inside the other.
    json deep = json::array();
    for (int i = 0; i < 40; ++i) deep = json::array({deep});
    json crowded = level12();
    for (int i = 0; i < 5000; ++i) crowded["entities"][2]["children"].push_back({{"name", "Pebble"}});
    json escaping = level12();
    escaping["entities"][2]["children"].push_back({{"template", "../../../../etc/passwd"}, {"name", "X"}});
    // The right shape for a component, but with a type the game does not know.
    json foreign = level12();
    foreign["entities"][2]["children"].push_back({{"name", "X"}, {"components", {{{"type", "NoSuchThing"}}}}});
    json noPhases{{"entities", json::array({{{"name", "Alone"}}})}};

    // Each case has its own expected piece of the message, which shows that the intended check
    // refused it and not an earlier one. The 3 MiB of spaces pack into a short code, so the size
    // limit has to hold for the unpacked text.
    const struct {
        const char* what;
        std::string code;
        const char* says;
    } codes[] = {
        {"empty", "", "not a level code"},
        {"words", "hello there", "not a level code"},
        {"wrong letters", "HB1-abc$%", "characters"},
        {"not packed", "HB1-QUJDRA", "damaged"},
        {"cut short", codeOf(packageText(level12())).substr(0, 200), "damaged"},
        {"unpacks to too much", codeOf(std::string(3u << 20, ' ')), "too large"},
        {"packed text that is not JSON", codeOf("not json at all"), "does not read"},
        {"another game's JSON", codeOf("{\"levels\": []}"), "not a shared level"},
        {"too deep", codeOf(packageText(json{{"entities", deep}})), "too deep"},
        {"too many pieces", codeOf(packageText(crowded)), "too many"},
        {"a path out of the game", codeOf(packageText(escaping)), "outside the game"},
        {"a piece this game does not have", codeOf(packageText(foreign)), "does not fit"},
        {"no phases", codeOf(packageText(noPhases)), "no phases"},
        {"too long", "HB1-" + std::string(LevelShare::kMostCodeChars, 'A'), "too long"},
    };
    for (const auto& c : codes) {
        std::string error;
        EXPECT_FALSE(LevelShare::readCode(c.code, error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    // One byte over the limit. Spaces alone are not JSON either, so "too large" shows that the
    // size is checked before parsing.
    EXPECT_FALSE(LevelShare::readFile(std::string(LevelShare::kMostLevelBytes + 1, ' '), error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_TRUE(MyLevels::list().empty()) << "nothing refused was kept";
}

TEST(LevelShare, ABareLevelSceneIsTakenAsAFile) {
    testing_support::TestWorld tw;
    std::string error;
    // The scene goes in without the package around it, so there is no replay to find.
    const auto p = LevelShare::readFile(level12().dump(), error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->scene, level12());
    EXPECT_TRUE(p->replay.is_null());
}
