#pragma once

#include "platform/engine/Entity.h"

// Base of the screens that the UI manager shows and hides as its current menu. Show and Hide are
// deliberately not virtual: a screen's own Show(...) with extra work is a separate operation
// that hiding the current menu never calls.
class UIMenu : public engine::Component {
    ENGINE_COMPONENT(UIMenu, engine::Component)
public:
    void Show();
    void Hide();
};
