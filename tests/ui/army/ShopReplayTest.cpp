#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "input/InputScript.h"
#include "input/InputSystem.h"
#include "support/TestWorld.h"
#include "ui/UiManager.h"

namespace {

const std::string kReplays = HOOKBRIDGE_REPLAYS_DIR;

nlohmann::json readSaved(const testing_support::TempDir& data, const std::string& name) {
    if (!data.exists(name)) return nullptr;
    return nlohmann::json::parse(data.read(name));
}

// The recorded shop visit of a player who has won the first level: a soldier trained, the three
// enhancements of the swordsman bought in order, the unlock refused for lack of gold, the popup
// closed. The saved files afterwards hold exactly that.
TEST(ShopReplayTest, TheRecordedVisitLeavesExactlyItsPurchasesOnDisk) {
    testing_support::TestWorld tw;
    for (const auto& file : std::filesystem::directory_iterator(kReplays + "/shop-run.save"))
        std::filesystem::copy_file(file.path(), tw.data().file(file.path().filename().string()));
    std::string error;
    auto script = engine::InputScript::loadFile(kReplays + "/shop-run.json", error);
    ASSERT_TRUE(script) << error;

    tw.world().scenes().loadScene("MainMenu");
    tw.frames(2);
    UiManager::Instance().showArmyPopup(true);
    tw.world().system<engine::InputSystem>()->play(*script);
    tw.runSeconds(3.2);
    ASSERT_TRUE(UiManager::Instance().infoPopup->entity().activeSelf());
    EXPECT_EQ(UiManager::Instance().infoPopup->contentBox->text, "Not enough gem!") << "the unlock is refused";
    tw.runSeconds(1.5);
    EXPECT_FALSE(UiManager::Instance().armyPopup->entity().activeSelf()) << "the visit ends with the popup closed";

    const nlohmann::json player = readSaved(tw.data(), "player.dat");
    ASSERT_FALSE(player.is_null());
    EXPECT_EQ(player["level"], 1);
    EXPECT_EQ(player["gold"], 160 - 100 - 3 * 10) << "one training and three enhancements paid";
    EXPECT_EQ(player["armyLimit"], 5);
    EXPECT_EQ(readSaved(tw.data(), "armyTrainedSwordman.dat"), nlohmann::json::parse(R"({"amount": 2})"));
    EXPECT_EQ(readSaved(tw.data(), "armyTrainedArcher.dat"), nlohmann::json::parse(R"({"amount": 1})"));
    EXPECT_EQ(readSaved(tw.data(), "armyUpgradedSwordman.dat"),
              nlohmann::json::parse(R"({"type": 1, "upgradeLevel": 1, "enhanceUpgradeLevel": 3})"))
        << "all three enhancements, and still level 1";
    EXPECT_EQ(readSaved(tw.data(), "armyUpgradedArcher.dat"),
              nlohmann::json::parse(R"({"type": 2, "upgradeLevel": 1, "enhanceUpgradeLevel": 0})"));
}

}  // namespace
