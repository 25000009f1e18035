#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/UIButton.h"

// Makes the button on its entity click audibly: every press plays the interface sound "button".
class ButtonUI final : public engine::Component {
    ENGINE_COMPONENT(ButtonUI, engine::Component)
public:
    void PlayClickSound();

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    engine::Ref<engine::UIButton> button_;
    engine::ScopedSubscription<> click_;
};
