/*
 * Opens the army popup on prepared saves, clicks its buttons and compares three things: what the
 * popup shows, what the gateways hold in memory and what a newly built gateway reads from the
 * files. Saves are written before start(), which opens the popup. The trained list is rebuilt
 * after changes, so its rows are looked up afresh for each check and those already marked for
 * destruction are left out. Gold and slots reach the files at once, trained soldiers only when the
 * popup closes.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "core/Global.h"
#include "data/ArmyDataGateway.h"
#include "data/PlayerDataGateway.h"
#include "platform/engine/Log.h"
#include "ui/army/ArmyInfo.h"
#include "ui/army/ArmyScreenFixture.h"
#include "ui/army/TrainedArmy.h"

using army_screen::ArmyScreenTest;
using army_screen::kAddSlotButton;
using army_screen::kCloseButton;
using army_screen::trainButton;

namespace {

constexpr ArmyType kSword = ArmyType::Swordman;
constexpr ArmyType kArcher = ArmyType::Archer;

class ArmyPopupTest : public ArmyScreenTest {
protected:
    engine::UIText& population() { return textOf("LimitInfo/PopulationInfo"); }

    // The rows of the trained list as the player reads them ("Swordman x2"), leaving out the
    // rows on their way out.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (const auto& row : popup().entity().findChild("TrainedArmy/Content")->children()) {
            // A destroyed row can stay among the children until its destruction is carried out.
            // Without this check the list would read as old and new rows together just after a
            // rebuild.
            if (row->destroyQueued()) continue;
            const ArmyInfo* info = row->getComponent<ArmyInfo>();
            out.push_back(info->nameTextbox->text + " " + info->amountTextbox->text);
        }
        return out;
    }
    // Gives null when the kind has no row. The pointer is good only until the list is next
    // rebuilt, so the tests call this again instead of keeping it.
    engine::Entity* row(ArmyType kind) {
        for (const auto& r : popup().entity().findChild("TrainedArmy/Content")->children())
            if (!r->destroyQueued() && r->getComponent<ArmyInfo>()->type == kind) return r.get();
        return nullptr;
    }
    // Avatars are replaced in the same way as rows, so the first one not marked for destruction is
    // the one on show.
    std::string avatarOf(engine::Entity* r) {
        for (const auto& a : r->findChild("AvatarContainer")->children())
            if (!a->destroyQueued()) return a->name();
        return "none";
    }
};

TEST_F(ArmyPopupTest, OpeningShowsThePopulationTheSlotPriceTheGoldAndOneRowPerKind) {
    savePlayer(345, 7);
    saveTrained(kSword, 3);
    start();
    // 3 swordsmen from the save plus the 1 archer a new army starts with, against the saved limit
    // of 7.
    EXPECT_EQ(population().text, "4/7");
    EXPECT_EQ(textOf("LimitInfo/AddSlotButton/Price").text, "200");
    EXPECT_EQ(textOf("Header/Gold/Text").text, "345");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Swordman x3", "Archer x1"}));
    EXPECT_EQ(avatarOf(row(kArcher)), "Archer avatar 1");

    Global::AdjustGold(-45);
    EXPECT_EQ(textOf("Header/Gold/Text").text, "300") << "the header follows the gold";
}

TEST_F(ArmyPopupTest, TrainingCountsOneMoreAndRebuildsTheListWithTheTrainedRowPunched) {
    savePlayer(100);
    start();
    const std::string nextCardName = nextCard(kArcher).nameTextbox->text;
    // Without this wait, the enlarged scales checked after the click could come from the opening
    // punch and not from the training.
    tw.runSeconds(1.1);  // the opening punches settle

    click(trainButton(kArcher));

    EXPECT_EQ(population().text, "3/5");
    EXPECT_GT(population().entity().localScale().x, 1.0f) << "the population line punches";
    EXPECT_EQ(rows(), (std::vector<std::string>{"Swordman x1", "Archer x2"}));
    EXPECT_GT(row(kArcher)->localScale().x, 1.0f) << "the trained kind's row is highlighted";
    EXPECT_FLOAT_EQ(row(kSword)->localScale().x, 1.0f) << "the other row is not";
    EXPECT_EQ(nextCard(kArcher).nameTextbox->text, nextCardName) << "the cards do not change";
    tw.runSeconds(1.1);
    EXPECT_FLOAT_EQ(population().entity().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(row(kArcher)->localScale().x, 1.0f);
}

TEST_F(ArmyPopupTest, TrainedSoldiersReachTheDiskWhenThePopupCloses) {
    savePlayer(200);
    start();
    click(trainButton(kSword));
    click(trainButton(kSword));
    ASSERT_EQ(trained(kSword), 3);
    // A newly built gateway reads the file, so it still gives 1 while the one in memory already
    // says 3.
    EXPECT_EQ(ArmyDataGateway().getTrainedArmyInfo(kSword), 1) << "training alone writes no file";
    // Two trainings at 100 each use up the 200 saved gold.
    EXPECT_EQ(PlayerDataGateway().GetGold(), 0) << "while the gold paid is saved at once";

    click(kCloseButton);

    EXPECT_FALSE(popup().entity().activeSelf());
    const ArmyDataGateway onDisk;
    EXPECT_EQ(onDisk.getTrainedArmyInfo(kSword), 3);
    EXPECT_EQ(onDisk.getTrainedArmyInfo(kArcher), 1);
}

// The price shown is 200 and the player has exactly 200, so the purchase must accept an equal
// amount and not ask for more than the price. The default limit of 5 becomes 6.
TEST_F(ArmyPopupTest, BuyingASlotWithExactlyTheSlotPriceRaisesTheLimit) {
    savePlayer(200);
    start();
    click(kAddSlotButton);
    EXPECT_EQ(shownMessage(), "");
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(DataGateway::player->getArmyLimit(), 6);
    EXPECT_EQ(population().text, "2/6");
    EXPECT_EQ(textOf("Header/Gold/Text").text, "0");
    const PlayerDataGateway onDisk;
    EXPECT_EQ(onDisk.getArmyLimit(), 6);
    EXPECT_EQ(onDisk.GetGold(), 0);
}

TEST_F(ArmyPopupTest, AKindWithoutSoldiersHasNoRowAndAnArmyOfNoneAnEmptyList) {
    saveTrained(kSword, 0);
    start();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Archer x1"}));
    EXPECT_EQ(population().text, "1/5");

    ui().showArmyPopup(false);
    // Written straight into the map while the popup is hidden, so no training event announces it.
    // The reopened popup has to read the data again to show 0.
    DataGateway::army->getTrainedArmyData()[kArcher] = 0;
    ui().showArmyPopup(true);
    tw.frame();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(population().text, "0/5");
}

TEST_F(ArmyPopupTest, AnUnlockRedrawsTheKindsRowAtTheNewLevelWithoutHighlight) {
    savePlayer(200);
    // Level 1 with 3 enhancements is the state in which the next level can be unlocked, so the
    // unlock button is there to click.
    saveUpgrade(kSword, 1, 3);
    start();
    tw.runSeconds(1.1);
    click(army_screen::unlockButton(kSword));
    ASSERT_EQ(upgrade(kSword).upgradeLevel, 2);
    EXPECT_EQ(avatarOf(row(kSword)), "Swordman avatar 2");
    EXPECT_FLOAT_EQ(row(kSword)->localScale().x, 1.0f);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Swordman x1", "Archer x1"}));
}

// Every opening subscribes to the data events. If closing did not undo this, three rounds would
// leave several copies of the same handler, and one training would redraw the popup several times.
TEST_F(ArmyPopupTest, ReopeningDoesNotStackTheHandlers) {
    savePlayer(100);
    start();
    for (int i = 0; i < 3; ++i) {
        ui().showArmyPopup(false);
        ui().showArmyPopup(true);
        tw.frame();
    }
    // The popup's own handler and the trained list's, once each.
    EXPECT_EQ(DataGateway::player->OnLimitChaned.handlerCount(), 1u);
    EXPECT_EQ(DataGateway::army->OnArmyTrained.handlerCount(), 2u);
    ui().showArmyPopup(false);
    EXPECT_EQ(DataGateway::player->OnLimitChaned.handlerCount(), 0u) << "a hidden popup listens to nothing";
    // Goes from 2 to 1, not to 0: one of the two training handlers stays subscribed while the
    // popup is hidden.
    EXPECT_EQ(DataGateway::army->OnArmyTrained.handlerCount(), 1u);
}

TEST_F(ArmyPopupTest, BackClosesTheMessageFirstAndThenThePopupWhichSaves) {
    savePlayer(200);
    saveTrained(kSword, 3);  // with the archer, one below the limit of 5
    start();
    // The first click fills the army: 3 swordsmen and 1 archer become 5 of 5. The second is
    // refused by the limit and not by the price, as 100 of the 200 gold are left.
    click(trainButton(kSword));
    click(trainButton(kArcher));
    ASSERT_EQ(shownMessage(), "Army limit reached! Please upgrade assembly area to train more.");

    engine::Input::injectKeyDown(SDLK_ESCAPE);
    engine::Input::injectKeyUp(SDLK_ESCAPE);
    tw.frames(2);
    EXPECT_EQ(shownMessage(), "");
    EXPECT_TRUE(popup().entity().activeSelf()) << "the popup under the message stays";

    engine::Input::injectKeyDown(SDLK_ESCAPE);
    engine::Input::injectKeyUp(SDLK_ESCAPE);
    tw.frames(2);
    EXPECT_FALSE(popup().entity().activeSelf());
    // 3 saved plus the one trained. Closing by the back key must save just as the close button
    // does.
    EXPECT_EQ(ArmyDataGateway().getTrainedArmyInfo(kSword), 4);
}

TEST_F(ArmyPopupTest, ABadPopulationFormatIsReportedAndTheDefaultUsed) {
    start();
    ui().showArmyPopup(false);
    // The format is changed while the popup is hidden and used at the next opening. {7} has no
    // value to stand for it, so the whole text is rejected and the default gives "2/5".
    popup().populationFormat = "{0}/{1}/{7}";
    engine::LogCapture log;
    ui().showArmyPopup(true);
    EXPECT_EQ(population().text, "2/5");
    EXPECT_TRUE(log.containsPart(engine::LogLevel::Error, "{0}/{1}/{7}"));
}

}  // namespace
