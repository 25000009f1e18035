/*
 * Restarts a scale punch at each click of the entity's button while enabled; with no button it
 * only warns.
 */
#include "platform/ui/PunchOnClick.h"

#include "platform/engine/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIButton.h"

namespace engine {

void PunchOnClick::onEnable() {
    button_ = entity().getComponent<UIButton>();
    if (!button_) {
        Log::warning("PunchOnClick on " + entity().path() + " has no UIButton to listen to");
        return;
    }
    subscription_ = button_->onClick.listen([this] { punchNow(); });
}

void PunchOnClick::onDisable() {
    subscription_.reset();
    button_.reset();
}

void PunchOnClick::punchNow() {
    ++clicks_;
    Ref<Entity> self(entity());
    // The old tween goes before the reset, and the reset before the new punch, so quick clicks
    // don't add up. The rest scale is taken as 1.
    Tween::cancel(self);
    entity().setLocalScale({1, 1, 1});
    Tween::punchScale(self, punch, seconds).setIgnoreTimeScale();
}

}  // namespace engine
