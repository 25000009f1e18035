#pragma once

#include "ui/UIMenu.h"

// The end-of-level menu: victory or defeat, the reward and the way on. Its behaviour comes with
// the end-of-level work; the UI manager and the game manager already hold and hide it.
class EndgameMenu final : public UIMenu {
    ENGINE_COMPONENT(EndgameMenu, UIMenu)
};
