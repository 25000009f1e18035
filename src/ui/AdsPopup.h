#pragma once

#include "engine/Entity.h"
#include "engine/Reflect.h"
#include "engine/Ref.h"
#include "ui/EndgameMenu.h"

// The rewarded-video offer at the end of a level (double reward, revive). Its behaviour arrives
// with the end-of-level work; the UI manager already links it to the end-of-level menu.
class AdsPopup final : public engine::Component {
    ENGINE_COMPONENT(AdsPopup, engine::Component)
public:
    engine::Ref<EndgameMenu> endgamePopup;

    void showWinAds();
    void showLoseAds();
};
