#pragma once

#include "ui/UIMenu.h"

// A screen the UI manager shows and hides. Its own contents and buttons arrive with the menus work;
// until then it is shown and hidden as a plain menu.
class RatePopup final : public UIMenu {
    ENGINE_COMPONENT(RatePopup, UIMenu)
};
