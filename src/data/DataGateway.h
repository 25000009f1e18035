#pragma once

#include <memory>
#include <string>

#include "data/ArmyDataGateway.h"
#include "data/PlayerDataGateway.h"
#include "platform/engine/Event.h"

// Where the game reaches its saved data. Empty until the game manager's first frame calls Init.
class DataGateway final {
public:
    DataGateway() = delete;

    using DataReady = engine::Event<>::Handler;

    static std::unique_ptr<PlayerDataGateway> player;
    static std::unique_ptr<ArmyDataGateway> army;
    // Raised by Init only: a listener that subscribes later looks at `player` instead.
    static engine::Event<> DataIsReady;

    // Loads the profile, then the army, then announces both. Each call starts from the files again,
    // with new gateways (tests rely on this with a fresh data folder).
    static void Init();
    // Forgets the gateways and the one-time warning, as before a run's Init: a process that plays
    // many runs in a row (the test suite) starts each from nothing.
    static void Reset();

    // Raised once per run when progress stops being saved (see warnProgressNotSaved): the
    // interface listens and tells the player, so the saved data need not know the interface.
    static engine::Event<> ProgressNotSaved;

    // A data folder the game cannot write to (read-only, not creatable, a file): the player is
    // told once per run (ProgressNotSaved, which the interface shows as an info popup) that
    // progress will not be saved; the reason is logged, and the game plays on with its records
    // in memory.
    static void warnProgressNotSaved(const std::string& reason);
    static constexpr const char* kProgressNotSaved =
        "Your progress will not be saved: the game cannot write to its data folder.";

private:
    static inline bool toldNotSaved_ = false;
};
