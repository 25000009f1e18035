#include "level/LevelManager.h"

// Filled in by the level-flow work; see the header.
void LevelManager::InitFirstTime() {}
