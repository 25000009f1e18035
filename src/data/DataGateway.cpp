#include "data/DataGateway.h"

std::unique_ptr<PlayerDataGateway> DataGateway::player;
std::unique_ptr<ArmyDataGateway> DataGateway::army;
engine::Event<> DataGateway::DataIsReady;

void DataGateway::Init() {
    player = std::make_unique<PlayerDataGateway>();
    army = std::make_unique<ArmyDataGateway>();
    DataIsReady.raise();
}
