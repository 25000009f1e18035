#include "data/ArmyTrainedData.h"

#include <limits>

#include "data/DataManager.h"

namespace {
// The saved fields in file order. One list serves writing and reading, so the two cannot drift apart.
template <class Record, class Visit>
void savedFields(Record& data, Visit& field) {
    field("amount", data.amount);
}
}  // namespace

void to_json(nlohmann::ordered_json& doc, const ArmyTrainedData& data) {
    DataManager::FieldWriter writer(doc);
    savedFields(data, writer);
}

std::string readRecord(const nlohmann::ordered_json& doc, ArmyTrainedData& data) {
    DataManager::FieldReader reader(doc);
    savedFields(data, reader);
    return reader.problem();
}

void clampLoaded(ArmyTrainedData& data, std::vector<std::string>& notes) {
    DataManager::clampField("amount", data.amount, 0, std::numeric_limits<int>::max(), notes);
}
