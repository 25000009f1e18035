/*
 * Shows a message by setting the text and then activating the entity; onEnable plays the bounce
 * from the slightly smaller closed scale. The text box is looked up on first use if the template
 * has not set it.
 */
#include "ui/InfoPopup.h"

#include "platform/tween/Tween.h"

namespace {
constexpr engine::Vec3 kClosedScale{0.9f, 0.9f, 0.0f};
constexpr float kPopSeconds = 0.2f;
}  // namespace

void InfoPopup::showMessage(const std::string& msg) {
    if (!contentBox) {
        if (engine::Entity* content = entity().findChild("Content")) contentBox = content->getComponent<engine::UIText>();
    }
    if (contentBox) contentBox->text = msg;
    entity().setActive(true);
}

void InfoPopup::Hide() { entity().setActive(false); }

void InfoPopup::onEnable() {
    engine::Ref<engine::Entity> self(entity());
    entity().setLocalScale(kClosedScale);
    // Ignoring the time scale lets the popup open at full speed even when the game's time is
    // slowed or stopped.
    engine::Tween::scaleTo(self, {1.0f, 1.0f, 0.0f}, kPopSeconds).setEase("outBounce").setIgnoreTimeScale();
}

void InfoPopup::onDisable() { entity().setLocalScale(kClosedScale); }
