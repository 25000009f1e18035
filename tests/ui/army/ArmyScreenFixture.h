#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/ArmyType.h"
#include "core/EnhanceUpgradeType.h"
#include "data/DataGateway.h"
#include "platform/input/Input.h"
#include "support/TestWorld.h"
#include "ui/UiManager.h"
#include "ui/army/ArmyCard.h"
#include "ui/army/ArmyPopupHandler.h"
#include "ui/army/ArmyShop.h"
#include "ui/army/EnhanceInfoBox.h"

namespace army_screen {

inline const char* shopName(ArmyType kind) {
    return kind == ArmyType::Archer ? "ArcherArmyShop" : "SwordmanArmyShop";
}

inline const char* boxName(EnhanceUpgradeType stat) {
    switch (stat) {
        case EnhanceUpgradeType::Def:
            return "Defence";
        case EnhanceUpgradeType::Hp:
            return "Health";
        default:
            return "Attack";
    }
}

// Paths of the popup's buttons below "UI/ArmyPopup", as the player clicks them.
inline std::string trainButton(ArmyType kind) { return std::string(shopName(kind)) + "/CurrentLevelCard/Button"; }
inline std::string unlockButton(ArmyType kind) { return std::string(shopName(kind)) + "/NextLevelCard/Button"; }
inline std::string enhanceButton(ArmyType kind, EnhanceUpgradeType stat) {
    return std::string(shopName(kind)) + "/Enhancements/" + boxName(stat) + "/UpgradeButton";
}
inline const std::string kAddSlotButton = "LimitInfo/AddSlotButton";
inline const std::string kCloseButton = "Header/CloseButton";

// The game as a player has it in the main menu: the interface root with the army popup, the
// saved data read from the files the test wrote into the data folder before start().
class ArmyScreenTest : public ::testing::Test {
public:
    void saveFile(const std::string& name, const std::string& json) { tw.data().write(name, json); }
    // The army shop's tutorials are marked as watched: they would cover the popup the first time.
    void savePlayer(int gold, int armyLimit = 5) {
        saveFile("player.dat", "{\"level\": 1, \"gold\": " + std::to_string(gold) + ", \"armyLimit\": " +
                                   std::to_string(armyLimit) + ", \"watchedTutorial\": [0, 1, 2, 3, 4, 5, 6]}");
    }
    void saveUpgrade(ArmyType kind, int level, int enhancements) {
        saveFile("armyUpgraded" + std::string(armyTypeName(kind)) + ".dat",
                 "{\"type\": " + std::to_string(static_cast<int>(kind)) + ", \"upgradeLevel\": " +
                     std::to_string(level) + ", \"enhanceUpgradeLevel\": " + std::to_string(enhancements) + "}");
    }
    void saveTrained(ArmyType kind, int amount) {
        saveFile("armyTrained" + std::string(armyTypeName(kind)) + ".dat",
                 "{\"amount\": " + std::to_string(amount) + "}");
    }

    // The main menu, then the army popup opened as the main menu's army button opens it.
    void start() {
        if (!tw.data().exists("player.dat")) savePlayer(0);
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(2);
        ASSERT_TRUE(DataGateway::player && DataGateway::army);
        UiManager::Instance().showArmyPopup(true);
        tw.frames(2);
        ASSERT_TRUE(popup().entity().activeInHierarchy());
    }

    // A click of the player on a widget below the popup: the press, the release and a frame after.
    void click(const std::string& pathBelowPopup) {
        engine::Input::injectClick("UI/ArmyPopup/" + pathBelowPopup);
        tw.frames(3);
    }

    UiManager& ui() { return UiManager::Instance(); }
    ArmyPopupHandler& popup() { return *ui().armyPopup; }
    ArmyShop& shop(ArmyType kind) {
        return *popup().entity().findChild(shopName(kind))->getComponent<ArmyShop>();
    }
    ArmyCard& currentCard(ArmyType kind) { return *shop(kind).currentCard; }
    ArmyCard& nextCard(ArmyType kind) { return *shop(kind).nextCard; }
    EnhanceInfoBox& box(ArmyType kind, EnhanceUpgradeType stat) {
        return *shop(kind).entity().findChild(std::string("Enhancements/") + boxName(stat))->getComponent<EnhanceInfoBox>();
    }
    engine::UIText& textOf(const std::string& pathBelowPopup) {
        return *popup().entity().findChild(pathBelowPopup)->getComponent<engine::UIText>();
    }

    // The message the info popup shows to the player, or "" while it is closed.
    std::string shownMessage() {
        if (!ui().infoPopup || !ui().infoPopup->entity().activeInHierarchy()) return {};
        return ui().infoPopup->contentBox->text;
    }
    void closeMessage() {
        if (ui().infoPopup) ui().infoPopup->Hide();
    }

    int gold() const { return DataGateway::player->GetGold(); }
    const ArmyUpgradeData& upgrade(ArmyType kind) { return DataGateway::army->getUpgradeInfo(kind); }
    int trained(ArmyType kind) const { return DataGateway::army->getTrainedArmyInfo(kind); }

    testing_support::TestWorld tw;
};

}  // namespace army_screen
