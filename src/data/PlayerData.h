#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ui/Tutorial.h"

// What the player achieved in one level won, the best of every victory there: the chests whose
// gold was taken out of the chests the level holds, the soldiers that reached the end out of
// the army that set out.
struct LevelResult final {
    int level = 0;
    int chests = 0;
    int chestsInLevel = 0;
    int soldiers = 0;
    int army = 0;

    bool operator==(const LevelResult&) const = default;
};

// The player profile, saved in "player.dat". A new player: level 0, no gold, room for five
// soldiers, music and sound on, no tutorial watched, no level result.
struct PlayerData final {
    int level = 0;
    int gold = 0;
    int armyLimit = 5;
    bool music = true;
    bool sound = true;
    // In the order they were first watched, each at most once.
    std::vector<Tutorial::id> watchedTutorial;
    // One entry per level won, in the order they were first won. A profile saved before results
    // were kept has none: its levels below `level` are won without a result.
    std::vector<LevelResult> levelResults;
    // Fields this version of the game does not know (written by a newer one), kept as they were
    // and written back after the known ones, so that saving here never loses them.
    nlohmann::ordered_json otherFields = nlohmann::ordered_json::object();
};

void to_json(nlohmann::ordered_json& doc, const PlayerData& data);
std::string readRecord(const nlohmann::ordered_json& doc, PlayerData& data);
// No negative gold; a negative army limit becomes a new player's; tutorial ids the game knows,
// each once, in their first order; level results of a level each once, counts not negative nor
// beyond what they count.
void clampLoaded(PlayerData& data, std::vector<std::string>& notes);
