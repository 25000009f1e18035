#pragma once

#include "core/ArmyType.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "services/AdsButton.h"
#include "ui/EndgameMenu.h"

// The rewarded-video offer at the end of a level: after a victory a watched video doubles the
// reward, after a defeat in battle it brings one fresh soldier into the fight. Skipping the offer
// leads on to the end-of-level menu; a video that is skipped, fails or is not ready pays nothing
// and leaves the offer open.
class AdsPopup final : public engine::Component {
    ENGINE_COMPONENT(AdsPopup, engine::Component)
public:
    engine::Ref<engine::Entity> winPopup;
    engine::Ref<engine::Entity> losePopup;
    engine::Ref<AdsButton> adsBtn;
    engine::Ref<engine::UIButton> skipBtn;
    bool winMode = true;
    bool firstTime = true;
    engine::Ref<EndgameMenu> endgamePopup;

    static void reflect(engine::Reflect<AdsPopup>& r);

    void showWinAds();
    void showLoseAds();
    void OnSkipButtonPressed();
    void OnRewaredVideoAdsWatched();
    void OnRewardedVideoAdsSkipped();
    void hide();
    void setOwner(EndgameMenu& menu);
    void firstTimeInit();
    // The soldier a watched revive video brings, drawn when the offer opens so that the offer
    // pictures that very soldier.
    ArmyType reviveType() const { return reviveType_; }
    int reviveLevel() const { return reviveLevel_; }

protected:
    // Pops up with a little bounce each time it opens.
    void onEnable() override;
    void onDisable() override;

private:
    void setParts(bool win);
    void pictureRevive();
    engine::UIText* winText(const char* path) const;

    ArmyType reviveType_ = ArmyType::Swordman;
    int reviveLevel_ = 1;
};
