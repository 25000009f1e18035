#pragma once

#include "platform/engine/Entity.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

namespace engine {

class UIButton;

// Gives a button a springy answer: each click punches its entity's scale by `punch` and lets it
// settle back over `seconds`, on real time so it also answers while the game is paused.
class PunchOnClick final : public Component {
    ENGINE_COMPONENT(PunchOnClick, Component)
public:
    Vec3 punch{0.25f, 0.25f, 0.0f};
    float seconds = 0.5f;

    static void reflect(Reflect<PunchOnClick>& r) {
        r.field("punch", &PunchOnClick::punch).field("seconds", &PunchOnClick::seconds);
    }

    // How many clicks it has answered (the showcase prints it).
    int clicks() const { return clicks_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void punchNow();

    Ref<UIButton> button_;
    ScopedSubscription<> subscription_;
    int clicks_ = 0;
};

}  // namespace engine
