#include "data/PlayerData.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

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
    DataManager::clampField("armyLimit", data.armyLimit, 0, PlayerData::kMostArmyLimit, notes);
    std::vector<Tutorial::id> kept;
    for (const Tutorial::id id : data.watchedTutorial) {
        const int number = static_cast<int>(id);
        const bool known = number >= static_cast<int>(Tutorial::id::mainmenu_1) &&
                           number <= static_cast<int>(Tutorial::id::ingame_2);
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
}
