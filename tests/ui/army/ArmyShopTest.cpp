/*
 * Drives the army popup the way a player does and checks what comes of it: what the shops and
 * cards display, the gold and army data in memory, and the files on disk. Tests that need a
 * particular save write it first, because start() loads the data and opens the popup; after that
 * they click buttons by path and read the widgets back. Purchases are also checked through freshly
 * built gateways or the raw files, so a change that lives only in memory fails. The parameterised
 * suites run one scenario over several starting saves, refusals or stat values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Global.h"
#include "data/ArmyDataGateway.h"
#include "data/PlayerDataGateway.h"
#include "level/GameManager.h"
#include "platform/engine/Log.h"
#include "ui/army/ArmyPopupHandler.h"
#include "ui/army/ArmyScreenFixture.h"
#include "ui/army/ShopLook.h"

using army_screen::ArmyScreenTest;
using army_screen::enhanceButton;
using army_screen::trainButton;
using army_screen::unlockButton;
using Mode = ArmyCard::CardMode;
using Stat = EnhanceUpgradeType;

namespace {

constexpr ArmyType kSword = ArmyType::Swordman;
constexpr ArmyType kArcher = ArmyType::Archer;

// A child already queued for destruction can still be in the container after the avatar has been
// replaced, so those are skipped and the first remaining one counts. The result is "none" when the
// container is empty or holds only queued children.
std::string avatarShown(ArmyCard& card) {
    const auto& children = card.avatarContainer->children();
    for (const auto& child : children)
        if (!child->destroyQueued()) return child->name();
    return "none";
}

// One flag per box in the order the search returns them, which the expectations below read as
// attack, defence, health.
std::vector<bool> boxesOwned(ArmyShop& shop) {
    std::vector<bool> owned;
    for (EnhanceInfoBox* box : shop.entity().getComponentsInChildren<EnhanceInfoBox>()) owned.push_back(box->enhanced);
    return owned;
}

// Reads the button's own active flag, so a box counts as on sale when its upgrade button is
// switched on, whether or not the player has the gold for it. The order is the same as in
// boxesOwned().
std::vector<bool> boxesOnSale(ArmyShop& shop) {
    std::vector<bool> onSale;
    for (EnhanceInfoBox* box : shop.entity().getComponentsInChildren<EnhanceInfoBox>(true))
        onSale.push_back(box->upgradeButton->activeSelf());
    return onSale;
}

// Gives these tests their own suite name and serves as the common base of the parameterised
// fixtures below, which add their parameter type to it.
class ArmyShopTest : public ArmyScreenTest {};

// No save is written here, so start() supplies a player with 0 gold. The stats still have to
// appear in full, and attack still has to be on sale, because being on sale depends on the order
// of the enhancements and not on gold.
TEST_F(ArmyShopTest, ANewPlayersShopsShowLevelOneToTrainAndLevelTwoLocked) {
    start();
    struct Expected {
        ArmyType kind;
        const char* title;
        const char* current;
        ArmyStatInterface level1;
        const char* next;
        ArmyStatInterface level2;
        const char* attackBonus;
    };
    // Level 2 shows twice the level 1 stats, and a bonus is a tenth of the current level's stat:
    // 130 attack gives "+13", 140 gives "+14", and 1000 health gives "+100" for both kinds.
    for (const Expected& e : {Expected{kSword, "SWORDMAN", "Swordman (Lvl.1)", {130, 20, 1000}, "Swordman (Lvl.2)",
                                       {260, 40, 2000}, "+13"},
                              Expected{kArcher, "ARCHER", "Archer (Lvl.1)", {140, 10, 1000}, "Archer (Lvl.2)",
                                       {280, 20, 2000}, "+14"}}) {
        SCOPED_TRACE(e.title);
        EXPECT_EQ(shop(e.kind).shopTitle->text, e.title);

        ArmyCard& now = currentCard(e.kind);
        EXPECT_EQ(now.cardMode, Mode::Train);
        EXPECT_EQ(now.nameTextbox->text, e.current);
        EXPECT_EQ(now.buttonTextBox->text, "TRAIN");
        EXPECT_EQ(now.priceTextbox->text, "100");
        EXPECT_EQ(now.currentPrice, 100);
        EXPECT_EQ(now.atkBox->text, std::to_string(e.level1.atk));
        EXPECT_EQ(now.defBox->text, std::to_string(e.level1.def));
        EXPECT_EQ(now.hpBox->text, std::to_string(e.level1.hp));
        EXPECT_TRUE(now.button->activeSelf());
        EXPECT_FALSE(now.lockOverlay->activeSelf());
        EXPECT_EQ(avatarShown(now), std::string(armyTypeName(e.kind)) + " avatar 1");

        ArmyCard& next = nextCard(e.kind);
        EXPECT_EQ(next.cardMode, Mode::Locked);
        EXPECT_EQ(next.nameTextbox->text, e.next);
        EXPECT_FALSE(next.button->activeSelf()) << "no button until the three enhancements are owned";
        EXPECT_TRUE(next.lockOverlay->activeSelf());
        EXPECT_EQ(next.currentPrice, 200) << "the unlock price is set even while locked";
        EXPECT_EQ(next.atkBox->text, std::to_string(e.level2.atk));
        EXPECT_EQ(next.hpBox->text, std::to_string(e.level2.hp));
        EXPECT_EQ(avatarShown(next), std::string(armyTypeName(e.kind)) + " avatar 2");

        EXPECT_EQ(boxesOwned(shop(e.kind)), (std::vector<bool>{false, false, false}));
        EXPECT_EQ(boxesOnSale(shop(e.kind)), (std::vector<bool>{true, false, false})) << "attack comes first";
        EXPECT_EQ(box(e.kind, Stat::Atk).valueBox->text, e.attackBonus);
        EXPECT_EQ(box(e.kind, Stat::Atk).priceText->text, "10");
        EXPECT_EQ(box(e.kind, Stat::Hp).valueBox->text, "+100");
    }
}

// At level 1 an enhancement costs 10, so 30 gold pays for exactly three.
TEST_F(ArmyShopTest, TheThreeEnhancementsAreBoughtInOrderAndThenTheNextLevelOffersItsUnlock) {
    savePlayer(30);
    start();
    struct Step {
        Stat stat;
        std::vector<bool> owned;
        std::vector<bool> onSale;
        const char* attack;  // the current card shows the owned enhancements
        const char* defence;
        const char* health;
    };
    // Each step adds one bonus to the base stats 130/20/1000 and keeps the earlier ones: attack
    // 130 + 13 = 143, defence 20 + 2 = 22, health 1000 + 100 = 1100. The two flag lists move
    // together: buying a box marks it owned and puts the following one on sale, until none is
    // left.
    for (const Step& s : {Step{Stat::Atk, {true, false, false}, {false, true, false}, "143", "20", "1000"},
                          Step{Stat::Def, {true, true, false}, {false, false, true}, "143", "22", "1000"},
                          Step{Stat::Hp, {true, true, true}, {false, false, false}, "143", "22", "1100"}}) {
        SCOPED_TRACE(army_screen::boxName(s.stat));
        const int goldBefore = gold();
        click(enhanceButton(kSword, s.stat));
        EXPECT_EQ(shownMessage(), "");
        EXPECT_EQ(gold(), goldBefore - 10);
        // The saved level counts the enhancements owned, and since they are bought in a fixed
        // order it equals the enum value of the last one bought: 1 for attack, 2 for defence, 3
        // for health.
        EXPECT_EQ(upgrade(kSword).enhanceUpgradeLevel, static_cast<int>(s.stat));
        EXPECT_EQ(ArmyDataGateway().getUpgradeInfo(kSword).enhanceUpgradeLevel, static_cast<int>(s.stat))
            << "each enhancement is saved at once";
        EXPECT_EQ(PlayerDataGateway().GetGold(), goldBefore - 10) << "and so is the gold paid for it";
        EXPECT_EQ(boxesOwned(shop(kSword)), s.owned);
        EXPECT_EQ(boxesOnSale(shop(kSword)), s.onSale);
        EXPECT_EQ(currentCard(kSword).atkBox->text, s.attack);
        EXPECT_EQ(currentCard(kSword).defBox->text, s.defence);
        EXPECT_EQ(currentCard(kSword).hpBox->text, s.health);
        EXPECT_EQ(currentCard(kSword).cardMode, Mode::Train);
        // Has to be read soon after the click, which runs only three frames, while the box is
        // still enlarged.
        EXPECT_GT(box(kSword, s.stat).entity().localScale().x, 1.0f) << "the bought box punches";
    }
    EXPECT_EQ(gold(), 0) << "the last one cost exactly the gold left";
    ArmyCard& next = nextCard(kSword);
    EXPECT_EQ(next.cardMode, Mode::Upgrade);
    EXPECT_TRUE(next.button->activeSelf());
    EXPECT_FALSE(next.lockOverlay->activeSelf());
    EXPECT_EQ(next.buttonTextBox->text, "UNLOCK");
    EXPECT_EQ(next.priceTextbox->text, "200");
    EXPECT_EQ(next.atkBox->text, "260") << "the next level shows its plain stats";
    EXPECT_EQ(upgrade(kArcher).enhanceUpgradeLevel, 0) << "the other kind is untouched";
    tw.runSeconds(1.1);
    EXPECT_FLOAT_EQ(box(kSword, Stat::Hp).entity().localScale().x, 1.0f) << "the punch settles back";
}

// Starts from an archer at level 2 with all three enhancements, the state in which the unlock is
// offered. Unlocking costs 100 times the level being reached, so level 3 takes the whole 300 gold.
TEST_F(ArmyShopTest, UnlockingTheNextLevelResetsTheEnhancementsAndMovesBothCardsOn) {
    savePlayer(300);
    saveUpgrade(kArcher, 2, 3);
    start();
    ASSERT_EQ(nextCard(kArcher).cardMode, Mode::Upgrade);
    ASSERT_EQ(nextCard(kArcher).priceTextbox->text, "300");
    click(unlockButton(kArcher));

    EXPECT_EQ(shownMessage(), "");
    EXPECT_EQ(gold(), 0) << "a price equal to the gold goes through";
    EXPECT_EQ(upgrade(kArcher).upgradeLevel, 3);
    EXPECT_EQ(upgrade(kArcher).enhanceUpgradeLevel, 0);
    // Built after the click, so it holds what the unlock wrote and not what the running game has
    // in memory.
    const ArmyDataGateway onDisk;
    EXPECT_EQ(onDisk.upgradeData.at(kArcher).upgradeLevel, 3) << "an unlock is saved at once";
    EXPECT_EQ(onDisk.upgradeData.at(kArcher).enhanceUpgradeLevel, 0);

    ArmyCard& now = currentCard(kArcher);
    EXPECT_EQ(now.cardMode, Mode::Train);
    EXPECT_EQ(now.nameTextbox->text, "Archer (Lvl.3)");
    // Three times the level 1 archer's 140/10/1000. A leftover attack bonus would show here as 462
    // instead of 420.
    EXPECT_EQ(now.atkBox->text, "420") << "plain stats: no enhancement owned at the new level";
    EXPECT_EQ(now.defBox->text, "30");
    EXPECT_EQ(now.hpBox->text, "3000");
    EXPECT_EQ(avatarShown(now), "Archer avatar 3");
    EXPECT_EQ(boxesOwned(shop(kArcher)), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(boxesOnSale(shop(kArcher)), (std::vector<bool>{true, false, false}));
    // The enhancement price follows the current level, 10 times 3, and the bonus follows the new
    // stat, a tenth of 420.
    EXPECT_EQ(box(kArcher, Stat::Atk).priceText->text, "30");
    EXPECT_EQ(box(kArcher, Stat::Atk).valueBox->text, "+42");

    ArmyCard& next = nextCard(kArcher);
    EXPECT_EQ(next.cardMode, Mode::Locked);
    EXPECT_EQ(next.nameTextbox->text, "Archer (Lvl.4)");
    EXPECT_EQ(next.currentPrice, 400);
    EXPECT_EQ(avatarShown(next), "Archer avatar 4");
}

// The top level: no next card, enhancements still on sale. Either the popup opens on it, or the
// player unlocks it with the popup open.
class MaxLevelTest : public ArmyShopTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MaxLevelTest, TheTopLevelHasNoNextCardButKeepsItsEnhancementsOnSale) {
    const bool unlockedHere = GetParam();
    // Both variants arrive at level 6 with no enhancements and 60 gold, so the checks after the
    // branch hold for either. The unlocking one starts at level 5 with three enhancements and
    // needs 600 more for the unlock; the remaining 60 pays for attack at level 6.
    savePlayer(unlockedHere ? 600 + 60 : 60);
    saveUpgrade(kSword, unlockedHere ? 5 : 6, unlockedHere ? 3 : 0);
    start();
    if (unlockedHere) {
        ASSERT_EQ(nextCard(kSword).nameTextbox->text, "Swordman (Lvl.6)");
        click(unlockButton(kSword));
        ASSERT_EQ(upgrade(kSword).upgradeLevel, 6);
    }
    tw.frame();
    // This reference is used to the end of the test, across closing and reopening the popup, so it
    // relies on the shop itself staying alive while its next card goes.
    ArmyShop& sword = shop(kSword);
    EXPECT_TRUE(sword.isMaxReached);
    // Looked up by name because nextCard() dereferences the shop's card pointer, which must not be
    // done for this shop once the card is gone.
    EXPECT_EQ(sword.entity().findChild("NextLevelCard"), nullptr) << "the next card is gone";
    EXPECT_EQ(currentCard(kSword).nameTextbox->text, "Swordman (Lvl.6)");
    EXPECT_EQ(boxesOnSale(sword), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(box(kSword, Stat::Atk).priceText->text, "60");

    click(enhanceButton(kSword, Stat::Atk));
    EXPECT_EQ(upgrade(kSword).enhanceUpgradeLevel, 1);
    EXPECT_EQ(gold(), 0);
    EXPECT_TRUE(sword.isMaxReached) << "later refreshes leave the next card gone";
    EXPECT_EQ(nextCard(kArcher).nameTextbox->text, "Archer (Lvl.2)") << "the other shop goes on as before";

    // Opened again later: still no next card, nothing to unlock above the top level.
    ui().showArmyPopup(false);
    ui().showArmyPopup(true);
    tw.frame();
    EXPECT_EQ(sword.entity().findChild("NextLevelCard"), nullptr);
}

// The generator turns the bool into a readable test name; googletest accepts only letters, digits
// and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Top, MaxLevelTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "UnlockedWithThePopupOpen" : "AlreadyThereOnOpening"; });

// A purchase the player cannot make shows why and leaves gold, army and files exactly as they were.
struct Refusal {
    // Becomes the suffix of the test name, so it has to be unique and free of spaces and
    // punctuation.
    const char* name;
    int gold;
    int armyLimit;
    // May be empty, when the player's gold and limit are all the case needs; the test checks for
    // that before calling it.
    std::function<void(ArmyScreenTest&)> save;  // the rest of the saved army
    // A path below "UI/ArmyPopup", as click() expects it.
    std::string button;
    const char* message;
};

// Found by googletest through argument-dependent lookup, so it must stay in the same namespace as
// Refusal. Without it a failing case would be printed as raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class RefusedPurchaseTest : public ArmyShopTest, public ::testing::WithParamInterface<Refusal> {
protected:
    // Everything a purchase could change: the gold, each kind's records, the limit, the files.
    std::string snapshot() {
        // Memory comes first, then the files. For a new player with 99 gold the memory part reads
        // "99/5 1.0x1 1.0x1": gold and limit, then for each kind the level, the enhancements and
        // the trained count.
        std::string s = std::to_string(gold()) + "/" + std::to_string(DataGateway::player->getArmyLimit());
        for (ArmyType kind : {kSword, kArcher})
            s += " " + std::to_string(upgrade(kind).upgradeLevel) + "." +
                 std::to_string(upgrade(kind).enhanceUpgradeLevel) + "x" + std::to_string(trained(kind));
        // A missing file is recorded as "none", so a refused purchase that creates a file is
        // noticed as well as one that rewrites it.
        for (const char* file : {"player.dat", "armyUpgradedSwordman.dat", "armyUpgradedArcher.dat",
                                 "armyTrainedSwordman.dat", "armyTrainedArcher.dat"})
            s += std::string(" ") + file + "=" + (tw.data().exists(file) ? tw.data().read(file) : "none");
        return s;
    }
};

TEST_P(RefusedPurchaseTest, SaysWhyAndChangesNothing) {
    const Refusal& r = GetParam();
    savePlayer(r.gold, r.armyLimit);
    if (r.save) r.save(*this);
    start();
    // Taken after start(), so anything written while the popup opens is already part of the
    // comparison.
    const std::string before = snapshot();
    // Checked before the click, because a click on an absent or hidden button would also change
    // nothing and the snapshot comparison would pass for the wrong reason.
    engine::Ref<engine::Entity> button(popup().entity().findChild(r.button));
    ASSERT_TRUE(button && button->activeInHierarchy()) << "the button is there to press";

    click(r.button);

    EXPECT_EQ(shownMessage(), r.message);
    EXPECT_EQ(snapshot(), before);
    // Shut it and close the popup: still nothing but the trained counts the popup always writes.
    closeMessage();
    ui().showArmyPopup(false);
    tw.frame();
    // Closing writes the trained counts, so the full snapshot is no longer compared; instead the
    // count on disk must agree with the one in memory.
    EXPECT_EQ(trained(kSword), ArmyDataGateway().getTrainedArmyInfo(kSword));
    EXPECT_EQ(gold(), r.gold);
}

// 3 + 2 soldiers fill the limit of 5 that the cases using it set.
const auto kFullArmy = [](ArmyScreenTest& test) {
    test.saveTrained(kSword, 3);
    test.saveTrained(kArcher, 2);
};

// The short cases sit one gold below the price, where a wrong comparison shows: 99 of 100 to
// train, 9 of 10 and, at level 3, 29 of 30 to enhance, 199 of 200 to unlock or add a slot. With
// both gold and room lacking, the gold message wins.
INSTANTIATE_TEST_SUITE_P(
    Shop, RefusedPurchaseTest,
    ::testing::Values(
        Refusal{"TrainOneGoldShort", 99, 5, nullptr, trainButton(kSword), "Not enough gold!"},
        Refusal{"TrainWithTheArmyFull", 500, 5, kFullArmy, trainButton(kArcher),
                "Army limit reached! Please upgrade assembly area to train more."},
        Refusal{"TrainShortOfBothHearsOfTheGold", 50, 5, kFullArmy, trainButton(kSword), "Not enough gold!"},
        Refusal{"EnhanceOneGoldShort", 9, 5, nullptr, enhanceButton(kArcher, Stat::Atk), "Not enough gold to upgrade"},
        Refusal{"EnhanceHealthAtLevelThreeShort", 29, 5, [](ArmyScreenTest& test) { test.saveUpgrade(kSword, 3, 2); },
                enhanceButton(kSword, Stat::Hp), "Not enough gold to upgrade"},
        Refusal{"UnlockOneGoldShort", 199, 5, [](ArmyScreenTest& test) { test.saveUpgrade(kSword, 1, 3); },
                unlockButton(kSword), "Not enough gold!"},
        Refusal{"SlotOneGoldShort", 199, 5, nullptr, army_screen::kAddSlotButton, "Not enough gold to add new slot"},
        // The popup sells no slot past the largest limit, whatever the gold: the limit never wraps.
        Refusal{"SlotAtTheLargestLimit", 99999, PlayerData::kMostArmyLimit, nullptr, army_screen::kAddSlotButton,
                ArmyPopupHandler::kArmySlotsFull}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ArmyShopTest, TrainingFillsTheArmyUpToItsLimitAndNoFurther) {
    savePlayer(350);
    start();
    // Two soldiers already: three more fit in the five slots, from either shop.
    for (ArmyType kind : {kSword, kArcher, kSword}) {
        click(trainButton(kind));
        EXPECT_EQ(shownMessage(), "");
    }
    EXPECT_EQ(trained(kSword), 3);
    EXPECT_EQ(trained(kArcher), 2);
    EXPECT_EQ(gold(), 50);
    EXPECT_EQ(currentCard(kSword).nameTextbox->text, "Swordman (Lvl.1)") << "training changes no card";

    // Lifts the gold from 50 to 150 so that the refusal can only come from the limit; with 50 the
    // gold message would come first. The unchanged 150 afterwards shows that nothing was charged.
    Global::AdjustGold(100);
    click(trainButton(kArcher));
    EXPECT_EQ(shownMessage(), "Army limit reached! Please upgrade assembly area to train more.");
    EXPECT_EQ(DataGateway::army->getTotalTrainedArmy(), 5);
    EXPECT_EQ(gold(), 150);
}

// 10 gold is the exact price of attack at level 1 but far below the 100 for training, so one shop
// shows a greyed and a normal button at once.
TEST_F(ArmyShopTest, ButtonsThePlayerCannotPayForAreGreyedButStillExplain) {
    savePlayer(10);
    start();
    ArmyCard& train = currentCard(kSword);
    // Returns the colour by value, so each call reads the button afresh.
    auto face = [](engine::Entity& button) { return button.getComponent<engine::UIImage>()->color; };
    EXPECT_EQ(face(*train.button), ShopLook::refusedFace) << "10 gold do not train a soldier";
    EXPECT_EQ(train.priceTextbox->color, ShopLook::refusedLabel);
    EXPECT_EQ(face(*box(kSword, Stat::Atk).upgradeButton), box(kSword, Stat::Atk).buttonColor) << "10 buy attack";

    click(trainButton(kSword));
    EXPECT_EQ(shownMessage(), "Not enough gold!") << "a greyed button still says why";
    closeMessage();

    // 10 + 90 is exactly the training price. No refresh is called in between: the buttons have to
    // follow the gold change by themselves.
    Global::AdjustGold(90);
    EXPECT_EQ(face(*train.button), train.trainButtonColor) << "gold coming in restores the button";
    EXPECT_EQ(train.priceTextbox->color, train.trainTextColor);

    // A full army greys training even with the gold there, in both shops.
    DataGateway::army->trainArmy(kArcher, 3);
    // A new player has one soldier of each kind, so three more archers make five. The 100 gold
    // would still pay for training, which leaves the full army as the only reason for the grey.
    EXPECT_EQ(face(*currentCard(kSword).button), ShopLook::refusedFace);
    EXPECT_EQ(face(*currentCard(kArcher).button), ShopLook::refusedFace);
    // The slot costs 200 of the 300 gold now there, leaving the 100 that training needs; with
    // less, the button would stay grey despite the new room.
    Global::AdjustGold(200);
    click(army_screen::kAddSlotButton);
    EXPECT_EQ(DataGateway::player->getArmyLimit(), 6);
    EXPECT_EQ(face(*currentCard(kArcher).button), currentCard(kArcher).trainButtonColor) << "a new slot makes room";
}

// The bonus of an enhancement is a tenth of the stat, in single precision, half to even.
class BonusRoundingTest : public ArmyShopTest, public ::testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(BonusRoundingTest, AnExactHalfGoesToTheEvenNeighbour) {
    start();
    // The stat is changed in the loaded configuration after the shop has been filled, so
    // FillData() is needed to bring it into the box. The defence box shows its bonus even though
    // only attack is on sale yet.
    GameManager::Instance().armyConfig.at(kSword).baseStats.def = GetParam().first;
    shop(kSword).FillData();
    EXPECT_EQ(box(kSword, Stat::Def).valueBox->text, GetParam().second);
}

// 2.5 goes down to 2 and 3.5 up to 4, which tells half to even apart from both always rounding
// halves up and cutting off. 2.6 and 2.0 are the ordinary cases beside them.
INSTANTIATE_TEST_SUITE_P(Halves, BonusRoundingTest,
                         ::testing::Values(std::make_pair(25, "+2"), std::make_pair(35, "+4"),
                                           std::make_pair(26, "+3"), std::make_pair(20, "+2")));

TEST_F(ArmyShopTest, WithoutTheSavedArmyTheShopAndItsCardsKeepWhatTheyShowAndSaySo) {
    start();
    ArmyShop& sword = shop(kSword);
    const std::string shown = currentCard(kSword).nameTextbox->text;
    engine::LogCapture log;
    // Moving the gateway out leaves the game without army data for the two calls below. It is put
    // back before the checks, so the rest of the test and the teardown find it in place.
    auto saved = std::move(DataGateway::army);
    sword.FillData();
    currentCard(kSword).UpdateDisplay();
    DataGateway::army = std::move(saved);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Army data gateway not found!"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Army data is null"));
    EXPECT_EQ(currentCard(kSword).nameTextbox->text, shown);
}

}  // namespace
