#include "puzzle/RopeBridge.h"

// The rope's geometry, its hook and the soldiers' transport are built by the rope puzzle work,
// which fills every body below. Until then a rope holds its settings and does nothing.

void RopeBridge::reflect(engine::Reflect<RopeBridge>& r) {
    r.field("characterSpace", &RopeBridge::characterSpace).field("transportDelay", &RopeBridge::transportDelay);
}

void RopeBridge::OnPhaseStart() {}

void RopeBridge::buildCharacterList() {}

engine::Vec3 RopeBridge::getSlotPos(engine::Entity& /*character*/) {
    return {};
}

void RopeBridge::moveCharacter() {}

void RopeBridge::moveCharacters() {}

std::vector<engine::Vec3> RopeBridge::getPath() const {
    return {};
}

void RopeBridge::addUser() {}

void RopeBridge::releaseUser() {}
