#include "services/AdsManager.h"

// Starting the advertising service comes with the advertising work.
AdsManager::AdsManager() = default;
