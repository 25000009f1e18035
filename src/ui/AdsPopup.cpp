#include "ui/AdsPopup.h"

// The video offers arrive with the end-of-level work.
void AdsPopup::showWinAds() {}
void AdsPopup::showLoseAds() {}
