#include "data/PlayerDataGateway.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/Global.h"
#include "data/DataManager.h"
#include "platform/engine/DataFolder.h"

PlayerDataGateway::PlayerDataGateway() : storedPath(engine::dataFolder() + "/player.dat") {
    data = DataManager::loadData(storedPath, PlayerData{});
}

void PlayerDataGateway::save() { DataManager::saveData(storedPath, data); }

void PlayerDataGateway::addGold(int amount) {
    // Summed wide so that a huge reward saturates instead of wrapping into debt.
    const std::int64_t sum = static_cast<std::int64_t>(data.gold) + amount;
    data.gold = static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
    save();
}

bool PlayerDataGateway::addArmySlot(int price) {
    if (price == -1) price = Global::SLOT_PRICE;
    if (armySlotsFull()) return false;  // also what keeps the limit from wrapping around
    if (data.gold < price) return false;
    // Through AdjustGold, so the gold display hears of the payment before the limit changes.
    Global::AdjustGold(-price);
    data.armyLimit += 1;
    save();
    OnLimitChaned.raise(data.armyLimit);
    return true;
}

void PlayerDataGateway::AddWatchedTut(TutorialId id) {
    if (CheckIsTutWatched(id)) return;
    data.watchedTutorial.push_back(id);
    save();
}

bool PlayerDataGateway::CheckIsTutWatched(TutorialId id) const {
    return std::find(data.watchedTutorial.begin(), data.watchedTutorial.end(), id) != data.watchedTutorial.end();
}

const LevelResult* PlayerDataGateway::getLevelResult(int level) const {
    for (const LevelResult& r : data.levelResults)
        if (r.level == level) return &r;
    return nullptr;
}

void PlayerDataGateway::recordLevelResult(const LevelResult& result) {
    LevelResult* kept = nullptr;
    for (LevelResult& r : data.levelResults)
        if (r.level == result.level) kept = &r;
    if (!kept) {
        data.levelResults.push_back(result);
    } else {
        // The best of each count, and what it was out of (a level can change between versions).
        kept->chestsInLevel = std::max(kept->chestsInLevel, result.chestsInLevel);
        kept->chests = std::max(kept->chests, result.chests);
        kept->army = std::max(kept->army, result.army);
        kept->soldiers = std::max(kept->soldiers, result.soldiers);
    }
    save();
}
