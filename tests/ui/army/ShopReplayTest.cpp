#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "support/RunGame.h"
#include "support/TestWorld.h"
#include "ui/UiManager.h"

namespace {

namespace fs = std::filesystem;
const fs::path kReplays = HOOKBRIDGE_REPLAYS_DIR;
const fs::path kScript = kReplays / "shop-run.json";

nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

void copySave(const testing_support::TempDir& data) {
    fs::copy(kReplays / readJson(kScript).value("save", std::string()), data.path(), fs::copy_options::recursive);
}

// What the recorded visit leaves on disk: one swordsman trained (100 gold), his three
// enhancements bought in order (10 each), the unlock of level 2 (200) refused with 30 gold left.
void expectTheVisitsPurchasesOnDisk(const testing_support::TempDir& data) {
    const nlohmann::json player = readJson(data.file("player.dat"));
    EXPECT_EQ(player.value("level", -1), 1);
    EXPECT_EQ(player.value("gold", -1), 160 - 100 - 3 * 10);
    EXPECT_EQ(player.value("armyLimit", -1), 5);
    EXPECT_EQ(player["watchedTutorial"], nlohmann::json::array({0, 1, 5, 6, 2, 3, 4}))
        << "the army shop's three tutorials were read on this first visit";
    EXPECT_EQ(readJson(data.file("armyTrainedSwordman.dat")), nlohmann::json::parse(R"({"amount": 2})"));
    EXPECT_EQ(readJson(data.file("armyTrainedArcher.dat")), nlohmann::json::parse(R"({"amount": 1})"));
    EXPECT_EQ(readJson(data.file("armyUpgradedSwordman.dat")),
              nlohmann::json::parse(R"({"type": 1, "upgradeLevel": 1, "enhanceUpgradeLevel": 3})"))
        << "all three enhancements, and still level 1";
    EXPECT_EQ(readJson(data.file("armyUpgradedArcher.dat")),
              nlohmann::json::parse(R"({"type": 2, "upgradeLevel": 1, "enhanceUpgradeLevel": 0})"));
}

// The recorded shop visit of a player who has won the first level, played by the real program:
// the army button of the main menu, the shop's three tutorials read, a soldier trained, the swordsman's three enhancements, the
// unlock refused for lack of gold, the message and the popup closed.
TEST(ShopReplayTest, TheRecordedVisitLeavesExactlyItsPurchasesOnDisk) {
    testing_support::TempDir data;
    copySave(data);
    const auto run = testing_support::runGame("--headless --data-dir '" + data.path() + "' --input '" +
                                              kScript.string() + "' --seconds " +
                                              std::to_string(readJson(kScript).value("seconds", 0.0)));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    expectTheVisitsPurchasesOnDisk(data);
}

// The same visit cut short before the popup is closed: the game ending with the popup open closes
// it too, so the soldier paid for is not lost.
TEST(ShopReplayTest, QuittingWithThePopupOpenKeepsTheTrainedSoldier) {
    testing_support::TempDir data;
    copySave(data);
    nlohmann::json script = readJson(kScript);
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& event : script["events"])
        if (event.value("t", 0.0) <= 4.0) kept.push_back(event);
    script["events"] = kept;
    data.write("cut.json", script.dump());
    const auto run =
        testing_support::runGame("--headless --data-dir '" + data.path() + "' --input '" + data.file("cut.json") +
                                 "' --seconds 4.5");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    expectTheVisitsPurchasesOnDisk(data);
}

// The visit as the player sees it: the refusal is said, the back key closes the message and the
// close button the popup.
TEST(ShopReplayTest, TheRefusedUnlockIsExplainedAndThePopupClosedAtTheEnd) {
    testing_support::TestWorld tw;
    copySave(tw.data());
    std::string error;
    auto script = engine::InputScript::loadFile(kScript.string(), error);
    ASSERT_TRUE(script) << error;
    tw.world().scenes().loadScene("MainMenu");
    tw.frame();
    tw.world().system<engine::InputSystem>()->play(*script);
    UiManager& ui = UiManager::Instance();

    tw.runSeconds(4.2);
    ASSERT_TRUE(ui.armyPopup->entity().activeSelf()) << "opened from the main menu";
    ASSERT_TRUE(ui.infoPopup->entity().activeSelf());
    EXPECT_EQ(ui.infoPopup->contentBox->text, "Not enough gold!") << "the unlock is refused";
    tw.runSeconds(0.5);
    EXPECT_FALSE(ui.infoPopup->entity().activeSelf()) << "the back key closes the message";
    EXPECT_TRUE(ui.armyPopup->entity().activeSelf()) << "and only the message";
    tw.runSeconds(0.8);
    EXPECT_FALSE(ui.armyPopup->entity().activeSelf());
}

}  // namespace
