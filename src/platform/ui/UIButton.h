#pragma once

#include "platform/engine/Event.h"
#include "platform/ui/UISelectable.h"

namespace engine {

// A push button: onClick is raised once for each click (press and release over it) while it is
// interactable.
class UIButton final : public UISelectable {
    ENGINE_COMPONENT(UIButton, UISelectable)
public:
    Event<> onClick;

protected:
    void onPointerClick() override { onClick.raise(); }
};

}  // namespace engine
