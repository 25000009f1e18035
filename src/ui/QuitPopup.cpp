/*
 * Answers the quit question: both choices hide the popup, and Confirm then asks the application to
 * quit.
 */
#include "ui/QuitPopup.h"

#include "platform/engine/App.h"
#include "platform/engine/Log.h"

void QuitPopup::Confirm() {
    engine::Log::info("The player quits");
    Hide();
    engine::App::requestQuit();
}

void QuitPopup::Cancel() { Hide(); }
