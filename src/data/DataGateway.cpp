/*
 * Creates and drops the gateways holding the loaded profile and army, and passes on the first
 * report since the last Init or Reset that progress cannot be saved.
 */
#include "data/DataGateway.h"

#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"

std::unique_ptr<PlayerDataGateway> DataGateway::player;
std::unique_ptr<ArmyDataGateway> DataGateway::army;
engine::Event<> DataGateway::DataIsReady;
engine::Event<> DataGateway::ProgressNotSaved;

void DataGateway::Init() {
    toldNotSaved_ = false;
    player = std::make_unique<PlayerDataGateway>();
    // Comes after the profile because loading the army reads the army limit through `player`.
    army = std::make_unique<ArmyDataGateway>();
    // Found now rather than at the first save, which may come after a whole level of play.
    if (std::string reason; !engine::dataFolderWritable(reason)) warnProgressNotSaved(reason);
    DataIsReady.raise();
}

void DataGateway::Reset() {
    toldNotSaved_ = false;
    army.reset();
    player.reset();
}

void DataGateway::warnProgressNotSaved(const std::string& reason) {
    if (toldNotSaved_) return;
    // Set before the event goes out, so a handler that reports again returns at once.
    toldNotSaved_ = true;
    engine::Log::warning("Progress will not be saved: " + reason);
    ProgressNotSaved.raise();
}
