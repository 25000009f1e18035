/*
 * Checks the generic loading and saving of records as JSON files, using a small record of the
 * test's own. One field list serves both directions: the writer walks it to build a document, the
 * reader walks it to fill a record and report a problem. Loading starts from a default record,
 * overlays the fields found, and falls back on the whole default when the file is unusable, moving
 * that file aside. Most tests write a file by hand, load it and inspect both the result and the
 * folder.
 */
#include "data/DataManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "support/TestWorld.h"

using engine::LogLevel;
using testing_support::TempDir;

namespace {

// A record of the test's own with one field of each kind the saved records use, so the file
// operations are checked apart from any one of the game's records.
enum class Colour { red = 0, green = 1, blue = 2 };

// The defaults differ from 0, false and an empty list, so a field that was zeroed instead of left
// at its default shows up in a comparison.
struct Sample {
    int count = 7;
    bool flag = true;
    std::vector<Colour> colours{Colour::green};
    bool operator==(const Sample&) const = default;
};

// Record is const Sample when writing and Sample when reading, which is why it is a template
// parameter. The order of the calls is the order of the fields in the file.
template <class Record, class Visit>
void sampleFields(Record& s, Visit& field) {
    field("count", s.count);
    field("flag", s.flag);
    field("colours", s.colours);
}

void to_json(nlohmann::ordered_json& doc, const Sample& s) {
    DataManager::FieldWriter writer(doc);
    sampleFields(s, writer);
}

// The record may already be partly filled when a later field turns out bad, so the caller must
// discard it if a problem is reported.
std::string readRecord(const nlohmann::ordered_json& doc, Sample& s) {
    DataManager::FieldReader reader(doc);
    sampleFields(s, reader);
    return reader.problem();
}

bool warned(const engine::LogCapture& cap, const std::string& part) {
    for (const engine::LogLine& line : cap.lines())
        if (line.level == LogLevel::Warning && line.text.find(part) != std::string::npos) return true;
    return false;
}

class DataManagerTest : public ::testing::Test {
protected:
    std::string path() const { return dir.file("sample.dat"); }
    Sample load() const { return DataManager::loadData(path(), Sample{}); }

    TempDir dir;
};

TEST_F(DataManagerTest, WithoutAFileTheDefaultsComeBackAndNothingIsWritten) {
    engine::LogCapture cap;

    EXPECT_EQ(load(), Sample{});
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_TRUE(cap.lines().empty());
}

TEST_F(DataManagerTest, FieldsInTheFileReplaceTheDefaultsAndTheOthersKeepThem) {
    struct Case {
        const char* contents;
        Sample expected;
    };
    // A number written as 250.0 counts as an int because it has no fraction. The last row uses the
    // lowest int, which must load without overflow, beside an unknown field that is skipped.
    const Case cases[] = {
        {R"({"count": 3})", {3, true, {Colour::green}}},
        {R"({"flag": false, "colours": [2, 0]})", {7, false, {Colour::blue, Colour::red}}},
        {R"({"colours": null, "flag": false})", {7, false, {Colour::green}}},  // absent list keeps the default
        {R"({"colours": []})", {7, true, {}}},
        {R"({})", {}},
        {R"({"count": 250.0})", {250, true, {Colour::green}}},
        {R"({"count": -2147483648, "later": "fields of a newer game are ignored"})",
         {std::numeric_limits<int>::min(), true, {Colour::green}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        dir.write("sample.dat", c.contents);
        engine::LogCapture cap;

        EXPECT_EQ(load(), c.expected);
        EXPECT_TRUE(cap.lines().empty());
        EXPECT_TRUE(dir.exists("sample.dat"));
    }
}

// The list repeats blue and isn't sorted, so dropping duplicates or reordering would be noticed.
TEST_F(DataManagerTest, ASavedRecordReadsBackTheSame) {
    const Sample saved{-4, false, {Colour::blue, Colour::red, Colour::blue}};

    DataManager::saveData(path(), saved);

    EXPECT_EQ(load(), saved);
}

TEST_F(DataManagerTest, TheFileHoldsTheFieldsInRecordOrderWithEnumerationsAsNumbers) {
    // An older file is put in place first: saving must replace it whole, leaving no "stale" field
    // behind.
    dir.write("sample.dat", R"({"stale": 1, "count": 99})");

    DataManager::saveData(path(), Sample{5, false, {Colour::blue, Colour::red}});

    const auto doc = nlohmann::ordered_json::parse(dir.read("sample.dat"));
    // Parsing and dumping again removes the file's whitespace from the comparison but keeps the
    // field order.
    EXPECT_EQ(doc.dump(), R"({"count":5,"flag":false,"colours":[2,0]})");
    EXPECT_FALSE(dir.exists("sample.dat.tmp"));
}

TEST_F(DataManagerTest, AFileThatIsNotTheRecordIsKeptAsideAndTheDefaultsAreUsed) {
    // Covers text that doesn't parse, documents that aren't objects, and fields of the wrong type.
    // 3000000000 is refused because it exceeds 2147483647, the largest 32-bit int, and 2.5 because
    // of its fraction. A null number is refused too, although a null list is accepted as absent.
    const char* unreadable[] = {
        "",
        "not json at all",
        R"({"count": 3, "fl)",  // cut off mid-write
        R"([1, 2, 3])",
        R"("a string")",
        R"({"count": "3"})",
        R"({"count": 2.5})",
        R"({"count": 3000000000})",
        R"({"count": null})",
        R"({"count": 3, "flag": 1})",  // the good field before the bad one is not applied
        R"({"colours": {"0": 1}})",
        R"({"colours": [1, "red"]})",
        R"({"colours": [1.5]})",
    };
    for (const char* contents : unreadable) {
        SCOPED_TRACE(contents);
        // Without this, the copy from the previous round would still hold the name and the next
        // one would get a numbered name instead.
        std::filesystem::remove(dir.file("sample.dat.broken"));
        dir.write("sample.dat", contents);
        engine::LogCapture cap;

        EXPECT_EQ(load(), Sample{});

        EXPECT_FALSE(dir.exists("sample.dat"));
        ASSERT_TRUE(dir.exists("sample.dat.broken"));
        EXPECT_EQ(dir.read("sample.dat.broken"), contents);
        EXPECT_TRUE(warned(cap, path())) << "the warning names the file";
        EXPECT_EQ(cap.lines().size(), 1u);
    }
}

TEST_F(DataManagerTest, AnEarlierBrokenCopyIsNeverOverwritten) {
    dir.write("sample.dat.broken", "first");
    dir.write("sample.dat.broken.1", "second");
    dir.write("sample.dat", "third");

    EXPECT_EQ(load(), Sample{});

    EXPECT_EQ(dir.read("sample.dat.broken"), "first");
    EXPECT_EQ(dir.read("sample.dat.broken.1"), "second");
    // ".broken" and ".broken.1" are taken, so the third file gets the next free number, 2.
    EXPECT_EQ(dir.read("sample.dat.broken.2"), "third");
}

TEST_F(DataManagerTest, AfterABrokenFileTheNextSaveWritesAFreshOne) {
    dir.write("sample.dat", "{{{");
    Sample record = load();
    record.count = 12;

    DataManager::saveData(path(), record);

    EXPECT_EQ(load(), record);
    EXPECT_EQ(dir.read("sample.dat.broken"), "{{{");
}

TEST_F(DataManagerTest, RemovingAFileIsQuietWhetherOrNotItExists) {
    dir.write("sample.dat", "{}");
    engine::LogCapture cap;

    DataManager::removeFile(path());
    EXPECT_FALSE(dir.exists("sample.dat"));
    // The second call finds no file and must still log nothing.
    DataManager::removeFile(path());

    EXPECT_TRUE(cap.lines().empty());
}

}  // namespace
