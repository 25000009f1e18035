#include "ui/InfoPopup.h"

void InfoPopup::showMessage(const std::string& msg) {
    if (message) message->text = msg;
    entity().setActive(true);
}

void InfoPopup::Hide() { entity().setActive(false); }
