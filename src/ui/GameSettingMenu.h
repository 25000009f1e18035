#pragma once

#include "ui/UIMenu.h"

// The settings screen with the music and sound switches. Its own behaviour arrives with the menus
// work; until then Show(hideMainmenu) shows it as a plain menu.
class GameSettingMenu final : public UIMenu {
    ENGINE_COMPONENT(GameSettingMenu, UIMenu)
public:
    void Show(bool hideMainmenu);
};
