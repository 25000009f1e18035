/*
 * Checks the level document and the piece catalog through their public calls, with whole JSON
 * values as the yardstick. A level is opened from JSON or made new; pieces are then addressed by
 * phase index and child index, and the catalog's kinds and fields say which values can be read or
 * set. Moving or removing a phase renumbers the others, so an index holds only until such an edit.
 * An edit that changes something grows the history, which undo and redo walk back and forth. The
 * LevelDocument tests create a TestWorld before the document.
 */
#include "editor/LevelDocument.h"

#include <gtest/gtest.h>

#include <random>

#include "level/LevelValidator.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "support/TestWorld.h"

using nlohmann::json;

namespace {

// A campaign level by name, or the editor's fixture (a boulder level of two phases, puzzle and
// battle, kept as it was when these tests were written).
json readLevel(const std::string& name) {
    json doc;
    std::string error;
    // The fixture comes from the source tree, apart from the shipped scenes, so the exact
    // positions and values expected below do not shift when a campaign level is edited.
    const std::string file = name == "Boulder" ? std::string(HOOKBRIDGE_SOURCE_DIR) + "/tests/fixtures/editor/BoulderLevel.json"
                                               : engine::Resources::root() + "/scenes/" + name + ".json";
    // An ASSERT would need a void function. With EXPECT a failed read is recorded and the caller
    // still gets whatever doc holds.
    EXPECT_TRUE(engine::Resources::readJsonFile(file, doc, error)) << error;
    return doc;
}

// The reference points into kind.fields, so it lasts as long as the kind does. An unknown label
// throws, which GoogleTest reports as a failure of the running test.
const PieceField& fieldNamed(const PieceKind& kind, const std::string& label) {
    for (const PieceField& f : kind.fields)
        if (f.label == label) return f;
    throw std::runtime_error("no field " + label);
}

// Returns the child index that the document's calls take, for the first piece with that name, or
// -1 when there is none.
int childNamed(const LevelDocument& doc, int phase, const std::string& name) {
    for (int c : doc.pieces(phase))
        if (doc.piece(phase, c).value("name", "") == name) return c;
    return -1;
}

}  // namespace

TEST(PieceCatalog, ShippedTableKnowsEveryPieceOfTheShippedLevels) {
    testing_support::TestWorld tw;
    const PieceCatalog& catalog = PieceCatalog::shipped();
    ASSERT_FALSE(catalog.kinds().empty());
    // Every template instance a shipped level puts in a phase is a piece the editor can edit.
    engine::SceneManager& scenes = tw.world().scenes();
    // Build index 0 is skipped, and the prefix test below drops every scene whose name does not
    // start with "Level".
    for (int i = 1; i < scenes.sceneCountInBuildSettings(); ++i) {
        const std::string name = engine::SceneManager::nameFromPath(scenes.scenePathByBuildIndex(i));
        if (name.rfind("Level", 0) != 0) continue;
        LevelDocument doc;
        std::string error;
        ASSERT_TRUE(doc.open(readLevel(name), error)) << name << ": " << error;
        // Children without a "template" key are passed over, and a phase without children counts
        // as an empty list.
        for (int p = 0; p < doc.phaseCount(); ++p)
            for (const json& c : doc.phaseEntity(p).value("children", json::array()))
                if (c.contains("template")) {
                    EXPECT_NE(catalog.kindOf(c), nullptr) << name << ": " << c["template"];
                }
    }
}

TEST(PieceCatalog, MalformedTablesAreRefused) {
    // Each text is valid JSON, so json::parse does not throw and the refusal has to come from the
    // catalog. In turn: no list, an entry that is no object, a piece with only an id, a field type
    // "colour", a number field without "field", and the action "spin".
    const char* bad[] = {
        R"({})",
        R"({"pieces": [1]})",
        R"({"pieces": [{"id": "x"}]})",
        R"({"pieces": [{"id": "x", "template": "T", "fields": [{"label": "a", "type": "colour", "field": "f"}]}]})",
        R"({"pieces": [{"id": "x", "template": "T", "fields": [{"label": "a", "type": "number"}]}]})",
        R"({"pieces": [{"id": "x", "template": "T", "actions": ["spin"]}]})",
    };
    for (const char* text : bad) {
        PieceCatalog c;
        std::string error;
        EXPECT_FALSE(c.parse(json::parse(text), error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(LevelDocument, FieldsReadTheTemplateUntilThePieceOverridesThem) {
    testing_support::TestWorld tw;
    LevelDocument doc;
    std::string error;
    ASSERT_TRUE(doc.open(readLevel("Boulder"), error)) << error;
    const int spikes = childNamed(doc, 0, "Timed Spikes");
    const int laser = childNamed(doc, 0, "Laser");
    const int rope = childNamed(doc, 0, "Rope");
    ASSERT_GE(spikes, 0);
    ASSERT_GE(laser, 0);
    const PieceKind& spikeKind = *doc.kindOf(0, spikes);
    const PieceKind& laserKind = *doc.kindOf(0, laser);
    EXPECT_EQ(doc.fieldValue(0, spikes, fieldNamed(spikeKind, "Rest time")), json(1.4));  // the level's
    EXPECT_EQ(doc.fieldValue(0, laser, fieldNamed(laserKind, "Off time")), json(0.1));    // the template's
    EXPECT_EQ(doc.fieldValue(0, rope, fieldNamed(*doc.kindOf(0, rope), "Hook start")), json::array({1.2, 0.45}));

    ASSERT_TRUE(doc.setField(0, laser, fieldNamed(laserKind, "Off time"), 0.5));
    EXPECT_EQ(doc.fieldValue(0, laser, fieldNamed(laserKind, "Off time")), json(0.5));
    const json& own = doc.piece(0, laser)["components"];
    ASSERT_EQ(own.size(), 1u);
    // An override stores the component's type and the one changed member. The values not set here
    // stay out of the level and go on coming from the template.
    EXPECT_EQ(own[0], (json{{"type", "LaserTrap"}, {"invisibleTime", 0.5}}));
    // The same value again is no step.
    const std::size_t steps = doc.history().size();
    EXPECT_FALSE(doc.setField(0, laser, fieldNamed(laserKind, "Off time"), 0.5));
    EXPECT_EQ(doc.history().size(), steps);
}

TEST(LevelDocument, AGroundBlockTakesItsTopStripAlong) {
    testing_support::TestWorld tw;
    LevelDocument doc;
    std::string error;
    ASSERT_TRUE(doc.open(readLevel("Boulder"), error)) << error;
    const int cliff = childNamed(doc, 0, "Right Cliff");
    ASSERT_GE(cliff, 0);
    // Searches the raw children of the phase by name and returns a copy, or null once the strip is
    // gone.
    const auto topPosition = [&] {
        for (const json& c : doc.phaseEntity(0)["children"])
            if (c["name"] == "Right Cliff Top") return c["position"];
        return json(nullptr);
    };
    EXPECT_EQ(topPosition(), json::array({8.0, -1.06}));
    ASSERT_TRUE(doc.movePiece(0, cliff, {9.0f, -3.0f}));
    // The strip shifts by (1, 1), from (8, -1.06) to (9, -0.06). In doubles -1.06 + 1 is not
    // exactly -0.06, so this exact comparison also requires the stored position to come out as the
    // short decimal.
    EXPECT_EQ(topPosition(), json::array({9.0, -0.06}));
    const std::size_t before = doc.phaseEntity(0)["children"].size();
    ASSERT_TRUE(doc.removePiece(0, childNamed(doc, 0, "Right Cliff")));
    // Two children fewer: the block and its strip.
    EXPECT_EQ(doc.phaseEntity(0)["children"].size(), before - 2);
    EXPECT_TRUE(topPosition().is_null());
}

TEST(LevelDocument, PhasesKeepTheirNamesPlacesAndReferencesInOrder) {
    testing_support::TestWorld tw;
    LevelDocument doc;
    std::string error;
    ASSERT_TRUE(doc.open(readLevel("Boulder"), error)) << error;  // puzzle, battle
    ASSERT_EQ(doc.phaseCount(), 2);
    ASSERT_EQ(doc.addPhase("PUZZLE"), 2);
    // The order goes from puzzle, battle, new puzzle to puzzle, new puzzle, battle, so the
    // battle's index changes from 1 to 2.
    ASSERT_TRUE(doc.movePhase(1, 2));  // the battle goes last
    EXPECT_EQ(doc.phaseType(0), "PUZZLE");
    EXPECT_EQ(doc.phaseType(1), "PUZZLE");
    EXPECT_EQ(doc.phaseType(2), "BATTLE");
    // Name and place follow from the index alone: phases 0, 1 and 2 are named "Phase 1" to "Phase
    // 3" and start at x = 0, 24 and 48.
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(doc.phaseEntity(p)["name"], "Phase " + std::to_string(p + 1));
        EXPECT_EQ(doc.phaseOrigin(p).x, 24.0f * p);
    }
    // References inside a phase are paths that begin with the phase's name. The battle was "Phase
    // 2" until the move, so its paths must now say "Phase 3", and the second search makes sure
    // none kept the old name.
    const std::string text = doc.phaseEntity(2).dump();
    EXPECT_NE(text.find("\"Phase 3/Battle/ArmySpawn\""), std::string::npos);
    EXPECT_EQ(text.find("Phase 2/"), std::string::npos);
    // With the first puzzle gone the battle drops to index 1, and its paths have to be rewritten a
    // second time.
    ASSERT_TRUE(doc.removePhase(0));
    EXPECT_EQ(doc.phaseCount(), 2);
    EXPECT_NE(doc.phaseEntity(1).dump().find("\"Phase 2/Battle/ArmySpawn\""), std::string::npos);
    // The last phase stays.
    ASSERT_TRUE(doc.removePhase(0));
    EXPECT_FALSE(doc.removePhase(0));
}

TEST(LevelDocument, ANewLevelBuiltPieceByPieceValidates) {
    testing_support::TestWorld tw;
    LevelDocument doc;
    doc.makeNew("Desert");
    EXPECT_EQ(doc.theme(), "Desert");
    const int left = doc.addPiece(0, "ground", {-8.0f, -4.0f});
    const int right = doc.addPiece(0, "ground", {8.0f, -4.0f});
    ASSERT_GE(left, 0);
    const PieceKind& ground = *doc.kindOf(0, left);
    const json slab = json::array({json::array({-3.5, -3}), json::array({3.5, -3}), json::array({3.5, 3}),
                                   json::array({-3.5, 3})});
    // Counts on the first field of the "ground" kind being the one that takes a polygon; putting
    // another field before it in the catalog would break this test.
    ASSERT_TRUE(doc.setField(0, left, ground.fields[0], slab));
    ASSERT_TRUE(doc.setField(0, right, ground.fields[0], slab));
    doc.addPiece(0, "rope", {-5.0f, -1.0f});
    doc.addPiece(0, "checkpoint", {6.0f, -1.0f});
    doc.addPiece(0, "chest", {0.0f, 1.0f});
    doc.addPiece(0, "laser", {0.0f, -4.5f});
    const int battle = doc.addPhase("BATTLE");
    ASSERT_EQ(battle, 1);

    testing_support::TempDir dir;
    // The validator reads from a path, so the document's text is written to a temporary directory
    // first.
    dir.write("Level Made.json", doc.text());
    const std::vector<LevelValidator::Fault> faults = LevelValidator::validateFile(dir.file("Level Made.json"));
    for (const LevelValidator::Fault& f : faults) ADD_FAILURE() << f.line();
}

// Any mix of edits, undone one by one, gives back the level it started from, exactly; redone, the
// level it ended as.
TEST(LevelDocument, FiveHundredRandomEditsUndoAndRedoExactly) {
    testing_support::TestWorld tw;
    LevelDocument doc;
    std::string error;
    ASSERT_TRUE(doc.open(readLevel("Boulder"), error)) << error;
    const json start = doc.scene();
    // The fixed seed makes a build repeat the same edits on each run, so a failure can be
    // reproduced.
    std::mt19937 rng(20270102);
    // Gives 0 to n - 1, and 0 for an empty range, where the modulo would divide by zero.
    const auto pick = [&](int n) { return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // From -10.0 to 9.9 in steps of 0.1.
    const auto coord = [&] { return static_cast<float>(pick(200) - 100) / 10.0f; };
    const PieceCatalog& catalog = PieceCatalog::shipped();
    int steps = 0;
    // Only edits that grow the history count as steps. The limit on attempts ends the loop if too
    // many edits are refused or change nothing.
    for (int attempt = 0; steps < 500 && attempt < 5000; ++attempt) {
        const std::size_t before = doc.history().size();
        const int phase = pick(doc.phaseCount());
        const std::vector<int> pieces = doc.pieces(phase);
        // An empty phase gives -1, which is handed to the edits as it is; they have to cope with
        // it.
        const int child = pieces.empty() ? -1 : pieces[pick(static_cast<int>(pieces.size()))];
        switch (pick(11)) {
            case 0: doc.addPiece(phase, catalog.kinds()[pick(static_cast<int>(catalog.kinds().size()))].id, {coord(), coord()}); break;
            case 1: doc.removePiece(phase, child); break;
            case 2: doc.duplicatePiece(phase, child); break;
            case 3: doc.movePiece(phase, child, {coord(), coord()}); break;
            case 4: doc.rotatePiece(phase, child, static_cast<float>(pick(720) - 360)); break;
            case 5: doc.scalePiece(phase, child, {0.5f + pick(40) / 10.0f, 0.5f + pick(40) / 10.0f}); break;
            case 6: {
                const PieceKind* kind = doc.kindOf(phase, child);
                if (!kind || kind->fields.empty()) break;
                const PieceField& f = kind->fields[pick(static_cast<int>(kind->fields.size()))];
                json v;
                switch (f.type) {
                    case PieceField::Type::Number: v = f.min + pick(10) * f.step; break;
                    case PieceField::Type::Enum: v = f.options[pick(static_cast<int>(f.options.size()))]; break;
                    case PieceField::Type::Bool: v = pick(2) == 1; break;
                    case PieceField::Type::Point: v = json::array({coord(), coord()}); break;
                    // A triangle with two random coordinates. It can be degenerate: a first
                    // coord() of -1 puts two corners on the same point. Whether the document takes
                    // it does not matter here, since only recorded steps are counted.
                    case PieceField::Type::Polygon:
                        v = json::array({json::array({-1, -1}), json::array({coord(), -1}), json::array({1, coord()})});
                        break;
                    // Needs at least four options in an Enemies field.
                    case PieceField::Type::Enemies: v = json::array({f.options[pick(4)], f.options[pick(4)]}); break;
                }
                doc.setField(phase, child, f, v);
                break;
            }
            case 7: doc.addPhase(pick(2) ? "PUZZLE" : "BATTLE"); break;
            // Removal goes through on one draw in three, so phases are added more often than they
            // are removed.
            case 8: if (pick(3) == 0) doc.removePhase(phase); break;
            case 9: doc.movePhase(phase, pick(doc.phaseCount())); break;
            case 10: {
                const auto& themes = LevelDocument::themes();
                doc.setTheme(themes[pick(static_cast<int>(themes.size()))].name);
                break;
            }
        }
        if (doc.history().size() > before) ++steps;
    }
    ASSERT_EQ(steps, 500);
    const json end = doc.scene();
    // Without a real difference between start and end, the comparisons after undo and redo would
    // prove nothing.
    ASSERT_NE(end, start);
    // The history must hold all 500 steps, and each counted edit must have added exactly one:
    // fewer would fail in this loop, more would let the extra undo below succeed.
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(doc.undo()) << i;
    EXPECT_FALSE(doc.undo());
    EXPECT_EQ(doc.scene(), start);
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(doc.redo()) << i;
    EXPECT_FALSE(doc.redo());
    EXPECT_EQ(doc.scene(), end);
}

TEST(LevelDocument, ADragIsOneStepAndANewEditDropsTheRedo) {
    testing_support::TestWorld tw;
    LevelDocument doc;
    doc.makeNew("Meadow");
    const int chest = doc.addPiece(0, "chest", {0, 0});
    const json placed = doc.scene();
    doc.beginGesture(0);
    // Ten live moves, ending at 0.1f * 10, which rounds to exactly 1.0f. One undo must take all of
    // them back and still leave the chest that was added before the gesture.
    for (int i = 1; i <= 10; ++i) doc.moveLive(chest, {0.1f * i, 0});
    doc.finishGesture("move Chest");
    EXPECT_EQ(doc.piecePosition(0, chest).x, 1.0f);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.scene(), placed);
    // The undone drag could be redone at this point; the rotation has to discard it.
    ASSERT_TRUE(doc.rotatePiece(0, chest, 90));
    EXPECT_FALSE(doc.redo());
}

// A level file edited by hand may have any shape; the document takes only what the loader takes.
TEST(LevelDocument, ALevelOfTheWrongShapeIsRefusedNotWalked) {
    testing_support::TestWorld tw;
    // All of these parse as JSON, and each is wrong in one place: children that are a number, a
    // name that is a number, components that are a string, a child that is an array, no
    // PhaseManager, entities that are a number, and a root that is an array.
    const char* shapes[] = {
        R"({"entities": [{"name": "Phase 1", "components": [{"type": "PhaseManager"}], "children": 3}]})",
        R"({"entities": [{"name": 7, "components": [{"type": "PhaseManager"}]}]})",
        R"({"entities": [{"name": "Phase 1", "components": "PhaseManager"}]})",
        R"({"entities": [{"name": "Phase 1", "components": [{"type": "PhaseManager"}], "children": [[]]}]})",
        R"({"entities": [{"name": "Just scenery"}]})",
        R"({"entities": 1})",
        R"([1])",
    };
    for (const char* text : shapes) {
        LevelDocument doc;
        const json before = doc.scene();
        std::string error;
        EXPECT_FALSE(doc.open(json::parse(text), error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(doc.scene(), before) << "a refused level leaves the document as it was";
    }
}
