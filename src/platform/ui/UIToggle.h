#pragma once

#include "platform/engine/Entity.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/UISelectable.h"

namespace engine {

// An on/off switch. A click flips it; every change of isOn through setIsOn (or a click) raises
// onValueChanged with the new value, setIsOnWithoutNotify changes it silently (a settings menu
// showing the saved values). The checkmark entity is active exactly while it is on.
class UIToggle final : public UISelectable {
    ENGINE_COMPONENT(UIToggle, UISelectable)
public:
    bool isOn = false;
    Ref<Entity> checkmark;
    Event<bool> onValueChanged;

    static void reflect(Reflect<UIToggle>& r);

    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

protected:
    void onEnable() override;
    void onPointerClick() override { setIsOn(!isOn); }
    void refresh() override { showCheckmark(); }

private:
    void showCheckmark();
};

}  // namespace engine
