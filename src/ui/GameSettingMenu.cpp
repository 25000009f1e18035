#include "ui/GameSettingMenu.h"

// Shown as a plain menu until the menus work gives it its switches.
void GameSettingMenu::Show(bool) { UIMenu::Show(); }
