#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "data/TutorialId.h"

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
    // The largest army size limit the army popup sells: it stops selling slots here (95 bought
    // over the five every player starts with). Every slot costs Global::SLOT_PRICE (200), so the
    // last one is reached after 19,000 gold of slots, about four times what a whole campaign pays
    // (a victory pays 30 to 40 gold, 80 at most with the video, and a level's chests 20 to 30).
    // It is also as many soldiers as a level can take at its start: every trained soldier is
    // spawned there, and a hundred of them already take 50 seconds to cross a rope one after
    // another (one every 0.5 s) and fill twenty ranks of a battle formation (five a rank). A limit
    // above it in a file never came from play (and a million soldiers would exhaust the memory
    // at every level start), so it loads as this bound; buying a slot at it is refused, so the
    // limit can never pass it, nor wrap around.
    static constexpr int kMostArmyLimit = 100;

    int level = 0;
    int gold = 0;
    int armyLimit = 5;
    bool music = true;
    bool sound = true;
    // In the order they were first watched, each at most once.
    std::vector<TutorialId> watchedTutorial;
    // One entry per level won, in the order they were first won. A profile saved before results
    // were kept has none: its levels below `level` are won without a result.
    std::vector<LevelResult> levelResults;
    // Fields this version of the game does not know (written by a newer one), kept as they were
    // and written back after the known ones, so that saving here never loses them: an object, or
    // null for none. Read-only once loaded, so copies share it; a pointer, so that this header,
    // read by most of the game, needs only the JSON library's declarations.
    std::shared_ptr<const nlohmann::ordered_json> otherFields;
};

void to_json(nlohmann::ordered_json& doc, const PlayerData& data);
std::string readRecord(const nlohmann::ordered_json& doc, PlayerData& data);
// No negative gold; a negative army limit becomes a new player's, one above kMostArmyLimit that
// bound; tutorial ids the game knows, each once, in their first order; level results of a level
// each once, counts not negative nor beyond what they count.
void clampLoaded(PlayerData& data, std::vector<std::string>& notes);
