#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

// How many soldiers of one kind are trained, saved in "armyTrained<Kind>.dat". A new player
// starts with one of each kind.
struct ArmyTrainedData final {
    int amount = 1;
};

void to_json(nlohmann::ordered_json& doc, const ArmyTrainedData& data);
std::string readRecord(const nlohmann::ordered_json& doc, ArmyTrainedData& data);
// No negative count.
void clampLoaded(ArmyTrainedData& data, std::vector<std::string>& notes);
