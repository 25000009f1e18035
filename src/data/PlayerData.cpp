/*
 * Converts the player profile to and from JSON and brings loaded values into range. Plain fields
 * and level results each have one field list, which a visitor walks to write, to read or, for the
 * plain fields, to compare names. On loading, readRecord fills the profile and sets unknown
 * members aside, then clampLoaded corrects it; on saving, to_json writes the known fields first
 * and the set-aside ones last.
 */
#include "data/PlayerData.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "data/DataManager.h"

namespace {
// The saved fields in file order. One list serves writing and reading, so the two cannot drift apart.
template <class Record, class Visit>
void savedFields(Record& data, Visit& field) {
    // These strings are the keys in the file. After renaming one, the value in an older file
    // counts as an unknown field and the member keeps its default.
    field("level", data.level);
    field("gold", data.gold);
    field("armyLimit", data.armyLimit);
    field("music", data.music);
    field("sound", data.sound);
    field("watchedTutorial", data.watchedTutorial);
}
}  // namespace

namespace {
constexpr const char* kLevelResults = "levelResults";

// Result is a template parameter so that the same list takes a const LevelResult when writing and
// a changeable one when reading.
template <class Result, class Visit>
void resultFields(Result& r, Visit& field) {
    field("level", r.level);
    field("chests", r.chests);
    field("chestsInLevel", r.chestsInLevel);
    field("soldiers", r.soldiers);
    field("army", r.army);
}

// Walks savedFields over a default profile with a visitor that only compares names, so a field
// added to that list is known here without further change. The results key is tested separately
// because it is not in that list.
bool isKnownField(const std::string& name) {
    bool known = name == kLevelResults;
    auto check = [&](const char* field, const auto&) { known = known || name == field; };
    PlayerData probe;
    savedFields(probe, check);
    return known;
}

// Returns an empty string on success. The list is built locally and moved to `out` only after
// every item was read, so one bad item leaves `out` as it was. An absent or null list also leaves
// it alone.
std::string readResults(const nlohmann::ordered_json& doc, std::vector<LevelResult>& out) {
    const auto stored = doc.find(kLevelResults);
    if (stored == doc.end() || stored->is_null()) return {};
    if (!stored->is_array()) return "field \"levelResults\": expected a list";
    std::vector<LevelResult> results;
    for (std::size_t i = 0; i < stored->size(); ++i) {
        const nlohmann::ordered_json& item = (*stored)[i];
        // Prefixes the reader's own message, so a fault in the third result reads: field
        // "levelResults": item 2: field "chests": and then the reason.
        const std::string where = "field \"levelResults\": item " + std::to_string(i);
        if (!item.is_object()) return where + ": expected an object";
        LevelResult r;
        DataManager::FieldReader reader(item);
        resultFields(r, reader);
        if (!reader.problem().empty()) return where + ": " + reader.problem();
        results.push_back(r);
    }
    out = std::move(results);
    return {};
}
}  // namespace

void to_json(nlohmann::ordered_json& doc, const PlayerData& data) {
    DataManager::FieldWriter writer(doc);
    savedFields(data, writer);
    // A profile without results is written as before they were kept.
    if (!data.levelResults.empty()) {
        nlohmann::ordered_json results = nlohmann::ordered_json::array();
        for (const LevelResult& r : data.levelResults) {
            nlohmann::ordered_json item = nlohmann::ordered_json::object();
            DataManager::FieldWriter fields(item);
            resultFields(r, fields);
            results.push_back(std::move(item));
        }
        doc[kLevelResults] = std::move(results);
    }
    // The pointer is null for a profile that was not read from a file. Names already written are
    // skipped, so a current value wins over a set-aside one.
    if (data.otherFields)
        for (const auto& [name, value] : data.otherFields->items())
            if (!doc.contains(name)) doc[name] = value;
}

std::string readRecord(const nlohmann::ordered_json& doc, PlayerData& data) {
    DataManager::FieldReader reader(doc);
    savedFields(data, reader);
    // An early return can leave `data` partly filled; loadData passes a scratch record and
    // discards it on any problem.
    if (!reader.problem().empty()) return reader.problem();
    if (std::string wrong = readResults(doc, data.levelResults); !wrong.empty()) return wrong;
    // Filled through a non-const pointer first, since the member it is assigned to points to const
    // JSON.
    auto otherFields = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    for (const auto& [name, value] : doc.items())
        if (!isKnownField(name)) (*otherFields)[name] = value;
    data.otherFields = std::move(otherFields);
    return {};
}

void clampLoaded(PlayerData& data, std::vector<std::string>& notes) {
    constexpr int kMax = std::numeric_limits<int>::max();
    DataManager::clampField("gold", data.gold, 0, kMax, notes);
    // A negative limit never came from play: every player starts with room for five and only buys
    // more. It loads as that starting limit rather than as 0, which would turn every trained
    // soldier away (the army records load within the limit) and leave the player without an army.
    if (data.armyLimit < 0) {
        const int start = PlayerData{}.armyLimit;
        notes.push_back("field \"armyLimit\" was " + std::to_string(data.armyLimit) + ", loaded as " +
                        std::to_string(start));
        data.armyLimit = start;
    }
    // Negative limits are already replaced, so only the upper bound can act here: -3 has become 5
    // above, while 250 becomes 100.
    DataManager::clampField("armyLimit", data.armyLimit, 0, PlayerData::kMostArmyLimit, notes);
    std::vector<TutorialId> kept;
    for (const TutorialId id : data.watchedTutorial) {
        const int number = static_cast<int>(id);
        // Takes every number between these two ids as known, so a tutorial numbered outside them
        // would be dropped at each load until the bounds are moved.
        const bool known = number >= static_cast<int>(TutorialId::mainmenu_1) &&
                           number <= static_cast<int>(TutorialId::ingame_2);
        if (!known) {
            notes.push_back("field \"watchedTutorial\" held the unknown tutorial " + std::to_string(number) +
                            ", dropped");
        } else if (std::find(kept.begin(), kept.end(), id) != kept.end()) {
            notes.push_back("field \"watchedTutorial\" held tutorial " + std::to_string(number) +
                            " more than once, kept the first");
        } else {
            kept.push_back(id);
        }
    }
    data.watchedTutorial = std::move(kept);

    std::vector<LevelResult> results;
    // Works on a copy, so the clamps below change only what goes into the new list.
    for (LevelResult r : data.levelResults) {
        const std::string what = "field \"levelResults\" level " + std::to_string(r.level);
        if (r.level < 0) {
            notes.push_back(what + " is no level, dropped");
            continue;
        }
        // Compares with the results kept so far, so the first entry of a level stays even when a
        // later one has higher counts.
        if (std::any_of(results.begin(), results.end(), [&](const LevelResult& k) { return k.level == r.level; })) {
            notes.push_back(what + " was there more than once, kept the first");
            continue;
        }
        // Collected apart from `notes` so that each line can be given the level it belongs to.
        std::vector<std::string> fieldNotes;
        // Each total is clamped before the count it bounds, which keeps the upper bound from being
        // negative. With chests 4 and chestsInLevel -1, the total becomes 0 and then chests
        // becomes 0; soldiers follow army in the same way.
        DataManager::clampField("chestsInLevel", r.chestsInLevel, 0, kMax, fieldNotes);
        DataManager::clampField("chests", r.chests, 0, r.chestsInLevel, fieldNotes);
        DataManager::clampField("army", r.army, 0, kMax, fieldNotes);
        DataManager::clampField("soldiers", r.soldiers, 0, r.army, fieldNotes);
        for (const std::string& note : fieldNotes) notes.push_back(what + ": " + note);
        results.push_back(r);
    }
    data.levelResults = std::move(results);
}
