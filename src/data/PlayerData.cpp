#include "data/PlayerData.h"

#include "data/DataManager.h"

namespace {
// The saved fields in file order. One list serves writing and reading, so the two cannot drift apart.
template <class Record, class Visit>
void savedFields(Record& data, Visit& field) {
    field("level", data.level);
    field("gold", data.gold);
    field("armyLimit", data.armyLimit);
    field("music", data.music);
    field("sound", data.sound);
    field("watchedTutorial", data.watchedTutorial);
}
}  // namespace

void to_json(nlohmann::ordered_json& doc, const PlayerData& data) {
    DataManager::FieldWriter writer(doc);
    savedFields(data, writer);
}

std::string readRecord(const nlohmann::ordered_json& doc, PlayerData& data) {
    DataManager::FieldReader reader(doc);
    savedFields(data, reader);
    return reader.problem();
}
