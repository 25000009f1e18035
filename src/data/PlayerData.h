#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ui/Tutorial.h"

// The player profile, saved in "player.dat". A new player: level 0, no gold, room for five
// soldiers, music and sound on, no tutorial watched.
struct PlayerData final {
    int level = 0;
    int gold = 0;
    int armyLimit = 5;
    bool music = true;
    bool sound = true;
    // In the order they were first watched, each at most once.
    std::vector<Tutorial::id> watchedTutorial;
};

void to_json(nlohmann::ordered_json& doc, const PlayerData& data);
std::string readRecord(const nlohmann::ordered_json& doc, PlayerData& data);
// No negative gold, an army limit no smaller than a new player's, tutorial ids the game knows,
// each once, in their first order.
void clampLoaded(PlayerData& data, std::vector<std::string>& notes);
