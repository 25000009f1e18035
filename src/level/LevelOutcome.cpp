/*
 * Folds the state at a level's end into one 64-bit number and logs it beside the result. report()
 * gets the number from stateHash(), which feeds both armies and then the profile data through a
 * single Hasher, and line() turns it into text. The hash depends on the order of its input, so
 * reordering, adding or dropping a value changes the result for the same play.
 */
#include "level/LevelOutcome.h"

#include <cmath>
#include <fmt/format.h>

#include "characters/Character.h"
#include "data/ArmyDataGateway.h"
#include "data/DataGateway.h"
#include "data/PlayerDataGateway.h"
#include "level/GameManager.h"
#include "platform/engine/Log.h"

namespace {

// FNV-1a over 64-bit words: small, stable across builds and platforms.
class Hasher {
public:
    // Bytes are taken by shifting, lowest first, so the machine's own byte order has no effect.
    void add(std::int64_t value) {
        auto bits = static_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (bits >> (8 * i)) & 0xffu;
            hash_ *= 0x100000001b3ull;
        }
    }
    // NaN and infinity go in as -1 because llround gives no dependable result for them; 1.25 goes
    // in as 1250.
    void addPosition(float value) {
        // A thousandth of a unit is far below anything a player sees and far above float noise.
        add(std::isfinite(value) ? static_cast<std::int64_t>(std::llround(static_cast<double>(value) * 1000.0)) : -1);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

void addCharacters(Hasher& h, const std::vector<engine::Ref<Character>>& list) {
    // The size goes first to mark where one army stops and the next begins.
    h.add(static_cast<std::int64_t>(list.size()));
    for (const engine::Ref<Character>& ref : list) {
        const Character* c = ref.get();
        if (!c) {
            // A character that is gone still fills its slot in the sequence.
            h.add(-1);
            continue;
        }
        h.add(static_cast<int>(c->type));
        h.add(static_cast<int>(c->selfFaction));
        h.add(static_cast<int>(c->currentState));
        h.add(c->_currentHp);
        h.add(c->hp);
        const engine::Vec3 p = c->entity().position();
        h.addPosition(p.x);
        h.addPosition(p.y);
    }
}

}  // namespace

std::uint64_t LevelOutcome::stateHash() {
    Hasher h;
    GameManager& gm = GameManager::Instance();
    addCharacters(h, gm.playerArmyOnScene);
    addCharacters(h, gm.enemyArmyOnScene);
    if (DataGateway::player) {
        const PlayerData& p = DataGateway::player->data;
        h.add(p.level);
        h.add(p.gold);
        h.add(p.armyLimit);
    }
    if (DataGateway::army) {
        for (ArmyType kind : DataGateway::army->availableArmyType) {
            const ArmyUpgradeData& u = DataGateway::army->getUpgradeInfo(kind);
            h.add(u.upgradeLevel);
            h.add(u.enhanceUpgradeLevel);
            h.add(DataGateway::army->getTrainedArmyInfo(kind));
        }
    }
    return h.value();
}

std::string LevelOutcome::line(const std::string& sceneName, bool victory, std::uint64_t frames, std::uint64_t hash) {
    // Zero padding keeps the hash at 16 digits: 0xab prints as 00000000000000ab.
    return fmt::format("level \"{}\" ended: {} after {} frames, state hash {:016x}", sceneName,
                       victory ? "victory" : "defeat", frames, hash);
}

void LevelOutcome::report(const std::string& sceneName, bool victory, std::uint64_t frames) {
    engine::Log::info(line(sceneName, victory, frames, stateHash()));
}
