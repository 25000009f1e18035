#include "ui/IngameMenu.h"

// Shown as a plain menu until the menus work gives it its own contents.
void IngameMenu::Show(const std::string&) { UIMenu::Show(); }
