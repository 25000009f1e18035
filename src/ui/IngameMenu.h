#pragma once

#include <string>

#include "ui/UIMenu.h"

// The in-game menu (pause, settings, home). Its own behaviour arrives with the menus work; until
// then Show(sceneName) shows it as a plain menu.
class IngameMenu final : public UIMenu {
    ENGINE_COMPONENT(IngameMenu, UIMenu)
public:
    void Show(const std::string& sceneName);
};
