#include "ui/QuitPopup.h"

#include "engine/App.h"
#include "engine/Log.h"

void QuitPopup::Confirm() {
    engine::Log::info("The player quits");
    Hide();
    engine::App::requestQuit();
}

void QuitPopup::Cancel() { Hide(); }
