#pragma once

#include <string>

#include "data/PlayerData.h"
#include "data/TutorialId.h"
#include "platform/engine/Event.h"

// The one way the game reads and changes the player profile. Gold, slots and tutorials reach the
// disk at once; level and sound switches wait for the caller's save().
class PlayerDataGateway final {
public:
    PlayerData data;
    std::string storedPath;
    // The new army size limit, after a slot was bought.
    engine::Event<int> OnLimitChaned;

    // Loads "player.dat" from the data folder, or starts a new player.
    PlayerDataGateway();

    void save();

    int getLevel() const { return data.level; }
    void setLevel(int lvl) { data.level = lvl; }

    int GetGold() const { return data.gold; }
    // Gold never goes below 0. Game code changes gold through Global::AdjustGold, which also
    // tells the gold displays.
    void addGold(int amount);

    // Buys one more army slot; -1 means the usual slot price. False, with nothing changed, when
    // the limit is already PlayerData::kMostArmyLimit or the player cannot pay.
    bool addArmySlot(int price);
    int getArmyLimit() const { return data.armyLimit; }
    // Whether the limit has reached the most the popup sells (no slot can be bought).
    bool armySlotsFull() const { return data.armyLimit >= PlayerData::kMostArmyLimit; }

    bool getMusicConfig() const { return data.music; }
    bool getSoundConfig() const { return data.sound; }
    void setMusic(bool enable) { data.music = enable; }
    void setSound(bool enable) { data.sound = enable; }

    // The best the player did in a level won, or nullptr for a level without a result.
    const LevelResult* getLevelResult(int level) const;
    // A victory's result: each count keeps the best of this one and those before; saves.
    void recordLevelResult(const LevelResult& result);

    void AddWatchedTut(TutorialId id);
    bool CheckIsTutWatched(TutorialId id) const;
};
