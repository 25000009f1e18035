/*
 * Follows gold from a reward chest into the player's purse. A character touching the chest gets a
 * coin bag, a released bag flies to the gold display, and on arrival it adds its gold, leaves the
 * phase's list and is destroyed. The fixture does this in two stages, startGame() for saved data
 * and UI and then startLevel() for the scene, and most tests need them in that order. Frames
 * usually last exactly one physics step, so the tests can count steps. Engine references turn null
 * when their target is destroyed, which is how the tests notice that a bag is gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "core/Global.h"
#include "data/DataGateway.h"
#include "data/PlayerDataGateway.h"
#include "level/CoinBag.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "level/RewardChest.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/DistanceJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestWorld.h"
#include "ui/UiManager.h"

namespace level_test {
namespace {

using engine::LogLevel;
using engine::Vec2;
using engine::Vec3;
using Size = RewardChest::ChestSize;

// The names serve as the "size" value in the scene JSON as well as in the test names, so they must
// match what the chest's field reader accepts.
const char* sizeName(Size s) {
    switch (s) {
        case Size::SMALL:
            return "SMALL";
        case Size::MEDIUM:
            return "MEDIUM";
        case Size::BIG:
            return "BIG";
    }
    return "?";
}

// The game started on its main menu (saved data, the UI root with its gold display), then a level
// scene with a main camera, one puzzle phase and a level manager that runs it, as the game has them
// while soldiers cross a rope.
class GoldPickups : public ::testing::Test {
protected:
    // A frame of this length runs one physics step, which lets the flight tests name the exact
    // step of an arrival.
    static constexpr float kStep = engine::Time::fixedDeltaTime();

    void startGame() {
        tw.world().scenes().loadScene("MainMenu");
        // The load applies at the end of the first frame; the game manager loads the saved data in
        // the second.
        tw.frames(2);
        ASSERT_TRUE(DataGateway::player);
    }

    // The extra entities are pasted into the JSON list as they are: one or more objects separated
    // by commas, with no comma at either end.
    void startLevel(float cameraZ = -10.0f, const std::string& moreEntities = "", bool withCamera = true) {
        std::string entities = R"({"name": "Phase", "components": [{"type": "PhaseManager"}]},
                                  {"name": "Level", "components": [{"type": "LevelManager"}]})";
        if (withCamera)
            entities += R"(,{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, )" +
                        std::to_string(cameraZ) + R"(], "components": [{"type": "Camera"}]})";
        if (!moreEntities.empty()) entities += "," + moreEntities;
        engine::LogCapture log;
        ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [)" + entities + "]}", "Level Test"));
        EXPECT_EQ(log.count(LogLevel::Error), 0);
        engine::Scene& scene = tw.world().activeScene();
        level = scene.findRoot("Level")->getComponent<LevelManager>();
        phase = scene.findRoot("Phase")->getComponent<PhaseManager>();
        // This scene comes from JSON and not through GameManager::LoadScene(), so the links
        // between the managers are set by hand. They have to be in place before the first frame
        // below.
        level->currentPhaseManager = phase;
        GameManager::Instance().currentLevelManager = level;
        tw.frame(kStep);  // the first frame: chests dress up, bags find their camera and body
    }

    Character& spawnCharacter(const std::string& templatePath, ArmyType kind, Vec2 at) {
        engine::Entity* e = tw.world().instantiate(engine::Resources::loadTemplate(templatePath), Vec3(at, 0.0f), 0.0f);
        EXPECT_NE(e, nullptr);
        Character& c = *e->getComponent<Character>();
        // The template supplies the entity's parts, while InitData() sets kind and level. Path and
        // kind are separate arguments, so a new helper has to pass a pair that belongs together,
        // as the two below do.
        c.InitData(kind, 1);
        return c;
    }
    Character& soldier(Vec2 at) { return spawnCharacter("Prefabs/CharacterPrefab/Swordman/1", ArmyType::Swordman, at); }
    Character& goblin(Vec2 at) { return spawnCharacter("Prefabs/CharacterPrefab/Goblin/1", ArmyType::GoblinEnemy, at); }

    // Walks an entity along x in steps of 0.1 units, one physics step each, as a rope walk would.
    void walkTo(engine::Entity& e, float x) {
        // The limit ends the loop after 20 units if the entity never reaches x, for instance
        // because something moves it back. From -1 to 2 it takes about 30 steps.
        for (int i = 0; i < 200 && std::fabs(e.position().x - x) > 1e-4f; ++i) {
            const Vec3 p = e.position();
            // Limits the move to 0.1 either way and lets the last one be shorter, so the walk ends
            // on x without passing it. Small moves also keep the walker from jumping over a
            // trigger.
            const float dx = std::fmax(-0.1f, std::fmin(0.1f, x - p.x));
            e.setPosition({p.x + dx, p.y, p.z});
            tw.frame(kStep);
        }
    }

    // Looks the chest up anew on each call, because opening destroys it and a kept pointer would
    // dangle. Null is how the tests read "opened and gone".
    RewardChest* chest(const std::string& name) {
        engine::Entity* e = tw.world().activeScene().findRoot(name);
        return e ? e->getComponent<RewardChest>() : nullptr;
    }

    // A bag already let go (gravity off, no joint) at a point of the play plane.
    CoinBag& releasedBag(Vec2 at, int gold) {
        engine::Entity& e = tw.world().createEntity("Bag");
        e.setPosition(Vec3(at, 0.0f));
        e.addComponent<engine::Rigidbody2D>();
        CoinBag& bag = e.addComponent<CoinBag>();
        bag.holdingGold = gold;
        // The gold is set first, as the flight may end on the very next step and pays out whatever
        // the bag holds by then.
        bag.FlyToAddGold();
        return bag;
    }

    // Where bags fly to, asked of a bag that is not let go.
    std::optional<Vec2> displayPoint() {
        engine::Entity& e = tw.world().createEntity("Asking");
        // Empty when there is no UI root or no gold display, so the tests check it before using
        // the value. It also depends on the camera and has to be asked after startLevel().
        const std::optional<Vec2> point = e.addComponent<CoinBag>().goldDisplayPoint();
        e.destroy();
        return point;
    }

    static int gold() { return DataGateway::player->GetGold(); }
    // Reads the text on screen and not the stored total, so a test can tell whether the display
    // followed. It needs the display that startGame() brings in.
    static std::string displayedGold() { return UiManager::Instance().goldDisplay->text; }

    testing_support::TestWorld tw;
    // Both point into the scene that startLevel() loaded and are null before it.
    LevelManager* level = nullptr;
    PhaseManager* phase = nullptr;
};

// Records every gold change: the frame it came in and where the watched bag was at that moment.
struct GoldWatch {
    explicit GoldWatch(engine::Ref<CoinBag> watched = {}) : bag(watched) {
        // The callback runs during the change, while an arriving bag still exists, so its last
        // position can be read. Without a watched bag the position is recorded as zero and only
        // the number of changes matters.
        token = Global::OnGoldChange.subscribe([this] {
            changes.push_back({engine::Time::frameCount(), bag ? bag->entity().position().xy() : Vec2{}});
        });
    }
    // The callback holds a pointer to this object, so it must be removed before the object ends.
    // For the same reason the watch cannot be copied.
    ~GoldWatch() { Global::OnGoldChange.unsubscribe(token); }
    GoldWatch(const GoldWatch&) = delete;
    GoldWatch& operator=(const GoldWatch&) = delete;

    struct Change {
        std::uint64_t frame;
        Vec2 bagAt;
    };
    engine::Ref<CoinBag> bag;
    std::vector<Change> changes;
    engine::Subscription token;
};

// ---- chest set-up ---------------------------------------------------------------------------

struct SetUpCase {
    Size size;
    const char* sprite;
    float scale;
};

void PrintTo(const SetUpCase& c, std::ostream* os) { *os << sizeName(c.size); }

class ChestSetUp : public GoldPickups, public ::testing::WithParamInterface<SetUpCase> {};

TEST_P(ChestSetUp, TheSizePicksPictureAndScaleAndAnUnsetPictureShowsTheDefault) {
    startGame();
    const SetUpCase& c = GetParam();
    // Own pictures and scales for every size, and one chest whose template left its size's picture out.
    const std::string fields = R"("smallChestSprite": "Sprites/Test-small", "mediumChestSprite": "Sprites/Test-medium",
                                   "bigChestSprite": "Sprites/Test-big", "smallChestScale": 0.2,
                                   "mediumChestScale": 0.3, "bigChestScale": 0.4)";
    const std::string size = std::string(R"("size": ")") + sizeName(c.size) + R"(")";
    // All three pictures are emptied, so whichever size is tested finds none of its own and has to
    // fall back.
    const std::string noPicture =
        std::string(R"("smallChestSprite": "", "mediumChestSprite": "", "bigChestSprite": "")");
    startLevel(-10.0f, R"({"name": "Chest", "components": [{"type": "SpriteRenderer"},
                              {"type": "RewardChest", )" +
                           size + "," + fields + R"(}]},
                          {"name": "Plain", "components": [{"type": "SpriteRenderer"},
                              {"type": "RewardChest", )" +
                           size + "," + noPicture + "}]}");
    RewardChest* dressed = chest("Chest");
    ASSERT_NE(dressed, nullptr);
    ASSERT_TRUE(dressed->chestRenderer);
    EXPECT_EQ(dressed->chestRenderer->sprite, c.sprite);
    EXPECT_EQ(dressed->entity().localScale(), Vec3(c.scale, c.scale, c.scale));
    EXPECT_EQ(dressed->chestScale.size(), 3u);

    RewardChest* plain = chest("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->chestRenderer->sprite, "Sprites/Chest-default");
    // The plain chest was given no scales, so the defaults of the class apply. The missing picture
    // does not affect them.
    const float defaultScale = c.size == Size::SMALL ? 0.1f : c.size == Size::MEDIUM ? 0.13f : 0.17f;
    EXPECT_FLOAT_EQ(plain->entity().localScale().x, defaultScale);
    EXPECT_FALSE(plain->opened);
    EXPECT_EQ(plain->goldAmount, 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChestSetUp,
                         ::testing::Values(SetUpCase{Size::SMALL, "Sprites/Test-small", 0.2f},
                                           SetUpCase{Size::MEDIUM, "Sprites/Test-medium", 0.3f},
                                           SetUpCase{Size::BIG, "Sprites/Test-big", 0.4f}),
                         [](const auto& p) { return std::string(sizeName(p.param.size)); });

// ---- the chest template ---------------------------------------------------------------------

struct TemplateCase {
    Size size;
    const char* sprite;
    float width;  // world units, beside a soldier about 1.4 tall
};

void PrintTo(const TemplateCase& c, std::ostream* os) { *os << sizeName(c.size); }

class ChestTemplate : public GoldPickups, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(ChestTemplate, EachSizeShowsItsPictureAtItsWidthAndASoldierWalkingThroughOpensIt) {
    startGame();
    const TemplateCase& c = GetParam();
    // Opened before startLevel() so that it also catches warnings from loading the template and
    // from the chest's first frame; startLevel() itself looks at errors only.
    engine::LogCapture log;
    startLevel(-10.0f, std::string(R"({"template": "Prefabs/Puzzle/RewardChest", "name": "Chest", "position": [2, 0.3],
                                       "components": [{"type": "RewardChest", "size": ")") +
                           sizeName(c.size) + R"(", "goldAmount": 30}]})");
    EXPECT_EQ(log.count(LogLevel::Warning), 0) << (log.lines().empty() ? "" : log.lines().front().text);
    RewardChest* box = chest("Chest");
    ASSERT_NE(box, nullptr);
    engine::SpriteRenderer& renderer = *box->chestRenderer;
    EXPECT_EQ(renderer.sprite, c.sprite);
    ASSERT_NE(renderer.image(), nullptr) << "the picture is in the assets";
    const engine::Bounds drawn = renderer.worldBounds();
    EXPECT_NEAR(drawn.max.x - drawn.min.x, c.width, 0.02f);
    // The trigger is the chest's box inside its picture, not the transparent margin around it.
    auto* trigger = box->entity().getComponent<engine::BoxCollider2D>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    const float scale = box->entity().localScale().x;
    // The collider's size is in local units and needs the scale to compare with the drawn width.
    // For the small chest the result must lie between 0.3375 and 0.45.
    EXPECT_GT(trigger->size().x * scale, 0.75f * c.width);
    EXPECT_LT(trigger->size().x * scale, c.width);
    EXPECT_LT(trigger->size().y * scale, drawn.max.y - drawn.min.y);

    Character& walker = soldier({-1, 0});
    // Gives the new soldier its first frame before it starts to move.
    tw.frame(kStep);
    walkTo(walker.entity(), 2.0f);
    ASSERT_TRUE(walker.coinBag) << "the soldier's trigger met the chest";
    EXPECT_EQ(walker.coinBag->holdingGold, 30);
    EXPECT_EQ(chest("Chest"), nullptr);
}

// The widths are the default scales times 4.5: 0.1 gives 0.45, 0.13 gives 0.585 and 0.17 gives
// 0.765. Changing a scale or a picture's size means changing these too.
INSTANTIATE_TEST_SUITE_P(Sizes, ChestTemplate,
                         ::testing::Values(TemplateCase{Size::SMALL, "Sprites/Chest-small", 0.45f},
                                           TemplateCase{Size::MEDIUM, "Sprites/Chest-medium", 0.585f},
                                           TemplateCase{Size::BIG, "Sprites/Chest-big", 0.765f}),
                         [](const auto& p) { return std::string(sizeName(p.param.size)); });

// ---- opening --------------------------------------------------------------------------------

constexpr const char* kChestAt2 =
    R"({"template": "Prefabs/Puzzle/RewardChest", "name": "Chest", "position": [2, 0.3],
        "components": [{"type": "RewardChest", "size": "MEDIUM", "goldAmount": 40}]})";

using ChestOpening = GoldPickups;

TEST_F(ChestOpening, OnlyTheFirstSoldierWithoutABagGetsTheGold) {
    startGame();
    startLevel(-10.0f, kChestAt2);
    Character& first = soldier({-1, 0});
    Character& second = soldier({-2, 0});
    tw.frame(kStep);
    walkTo(first.entity(), 4.0f);
    // The second walk starts after the first has ended, so the chest is already gone when this
    // soldier passes x = 2.
    walkTo(second.entity(), 4.0f);
    ASSERT_TRUE(first.coinBag);
    EXPECT_TRUE(first.holdingMoney);
    EXPECT_EQ(first.coinBag->holdingGold, 40);
    EXPECT_FALSE(second.coinBag);
    EXPECT_FALSE(second.holdingMoney);
    EXPECT_EQ(chest("Chest"), nullptr);
}

TEST_F(ChestOpening, TwoSoldiersTouchingItInTheSameStepShareOneBag) {
    startGame();
    startLevel(-10.0f, kChestAt2);
    Character& a = soldier({-1, 0});
    Character& b = soldier({-1, 0.2f});
    tw.frame(kStep);
    // Both are placed on the chest instead of walking there, so their contacts fall into the same
    // physics step.
    a.entity().setPosition({2, 0, 0});
    b.entity().setPosition({2, 0.2f, 0});
    tw.frame(kStep);
    // Which of the two is served first is left open, so the test counts bags and flags instead of
    // naming the winner.
    EXPECT_EQ(static_cast<int>(a.holdingMoney) + static_cast<int>(b.holdingMoney), 1);
    EXPECT_EQ(static_cast<int>(static_cast<bool>(a.coinBag)) + static_cast<int>(static_cast<bool>(b.coinBag)), 1);
}

TEST_F(ChestOpening, ASoldierCarryingABagLeavesTheChestForALaterOne) {
    startGame();
    startLevel(-10.0f, kChestAt2);
    Character& carrier = soldier({-1, 0});
    // Gives the carrier a bag of 5 without any chest. It must still hold 5 after the walk, not 45
    // and not 40.
    carrier.TakeMoney(5);
    Character& later = soldier({-2, 0});
    tw.frame(kStep);
    walkTo(carrier.entity(), 4.0f);
    RewardChest* box = chest("Chest");
    ASSERT_NE(box, nullptr) << "the carrier walked past it";
    EXPECT_FALSE(box->opened);
    EXPECT_EQ(carrier.coinBag->holdingGold, 5);

    walkTo(later.entity(), 4.0f);
    ASSERT_TRUE(later.coinBag);
    EXPECT_EQ(later.coinBag->holdingGold, 40);
    EXPECT_EQ(chest("Chest"), nullptr);
}

// The character tag and the Character component decide, as the intruder cases below show, and the
// goblin passes both.
TEST_F(ChestOpening, AGoblinOpensItTooTheFactionIsNotLookedAt) {
    startGame();
    startLevel(-10.0f, kChestAt2);
    Character& g = goblin({-1, 0});
    tw.frame(kStep);
    walkTo(g.entity(), 2.0f);
    ASSERT_TRUE(g.coinBag);
    EXPECT_EQ(g.coinBag->holdingGold, 40);
}

// An entity that lacks something the chest asks for. Its JSON must name it "Mover", because the
// test finds it by that name.
struct Intruder {
    const char* name;
    const char* entity;
};

void PrintTo(const Intruder& c, std::ostream* os) { *os << c.name; }

class ChestIntruder : public GoldPickups, public ::testing::WithParamInterface<Intruder> {};

TEST_P(ChestIntruder, OpensNothing) {
    startGame();
    startLevel(-10.0f, std::string(kChestAt2) + "," + GetParam().entity);
    engine::Entity& mover = *tw.world().activeScene().findRoot("Mover");
    walkTo(mover, 2.0f);
    // Two more steps on the spot give a late contact the chance to show before the chest is
    // checked.
    tw.frames(2, kStep);
    RewardChest* box = chest("Chest");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->opened);
    EXPECT_TRUE(tw.world().findObjectsOfType<CoinBag>().empty());
}

// The first case has the component but no tag, the second the tag but no component, and the third
// another tag and no component. Together they show that neither condition is enough alone.
INSTANTIATE_TEST_SUITE_P(
    Colliders, ChestIntruder,
    ::testing::Values(Intruder{"UntaggedCharacter", R"({"name": "Mover", "layer": "Character", "position": [-1, 0],
                  "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"},
                                 {"type": "BoxCollider2D", "size": [0.5, 1.2], "offset": [0, 0.6]},
                                 {"type": "Character"}]})"},
                      Intruder{"TaggedWithoutCharacter", R"({"name": "Mover", "tag": "Character", "layer": "Character",
                  "position": [-1, 0], "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"},
                                 {"type": "BoxCollider2D", "size": [0.5, 1.2], "offset": [0, 0.6]}]})"},
                      Intruder{"Projectile", R"({"name": "Mover", "tag": "Objects", "position": [-1, 0.3],
                  "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"},
                                 {"type": "BoxCollider2D", "size": [0.3, 0.1]}]})"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- the flight -----------------------------------------------------------------------------

class CoinBagFlight : public GoldPickups {
protected:
    // The game and a level with a 40-gold chest at x = 2, and a soldier who walked through it
    // and now carries its bag.
    Character& soldierCarryingTheChestGold() {
        startGame();
        startLevel(-10.0f, kChestAt2);
        Character& walker = soldier({-1, 0});
        tw.frame(kStep);
        walkTo(walker.entity(), 3.0f);
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        // Callers therefore check the bag again themselves.
        EXPECT_TRUE(walker.coinBag);
        return walker;
    }
};

TEST_F(CoinBagFlight, ABagReleasedFarAwayFliesStraightAndArrivesOnTheStepItComesWithinOneUnit) {
    startGame();
    startLevel();
    const int before = gold();
    const std::string shownBefore = displayedGold();
    const std::optional<Vec2> target = displayPoint();
    ASSERT_TRUE(target);
    CoinBag& bag = releasedBag(*target - Vec2{10, 0}, 25);
    engine::Ref<CoinBag> ref = &bag;
    // The phase's list is filled by hand here, so that the bag can be seen to take itself off it
    // on arrival.
    phase->pickedCoinbag = {ref};
    GoldWatch watch(ref);

    // 2 % of the remaining way per step: 113 steps leave it 10 x 0.98^113 = 1.0205 away, still
    // outside sqrt(10.05^2 - 10^2) = 1.00125, so it moves once more to 1.0001 and arrives on the
    // 115th step.
    tw.frames(113, kStep);
    ASSERT_TRUE(ref);
    // The tolerance allows for the rounding that adds up over 113 float steps.
    EXPECT_NEAR(Vec2::distance(ref->entity().position().xy(), *target), 10.0f * std::pow(0.98f, 113.0f), 2e-3f);
    EXPECT_NEAR(ref->entity().position().y, target->y, 1e-3f) << "straight at the display";
    EXPECT_EQ(gold(), before);
    EXPECT_EQ(displayedGold(), shownBefore) << "the total changes only on arrival";
    tw.frame(kStep);
    ASSERT_TRUE(ref) << "114 steps in flight";
    EXPECT_TRUE(watch.changes.empty());
    tw.frame(kStep);
    EXPECT_FALSE(ref) << "arrived and destroyed on the 115th step";
    ASSERT_EQ(watch.changes.size(), 1u);
    // Each step tests the distance before it moves the bag, so the position seen at the payout is
    // the one the previous step left.
    EXPECT_LT(Vec2::distance(watch.changes[0].bagAt, *target), 1.00125f);
    EXPECT_EQ(gold(), before + 25);
    EXPECT_EQ(displayedGold(), std::to_string(before + 25));
    EXPECT_TRUE(phase->pickedCoinbag.empty());
}

TEST_F(CoinBagFlight, ABagReleasedHalfAUnitAwayArrivesOnTheNextStepWhereItWasLetGo) {
    startGame();
    startLevel();
    ASSERT_TRUE(displayPoint());
    const Vec2 target = *displayPoint();
    // Offsets of 0.3 and 0.4 make a distance of 0.5, well inside the arrival range of about one
    // unit.
    const Vec2 at = target + Vec2{-0.3f, -0.4f};
    engine::Ref<CoinBag> bag = &releasedBag(at, 12);
    GoldWatch watch(bag);
    const std::uint64_t released = engine::Time::frameCount();
    const int before = gold();

    tw.frame(kStep);
    ASSERT_EQ(watch.changes.size(), 1u);
    EXPECT_EQ(watch.changes[0].frame, released + 1);
    EXPECT_TRUE(Vec2::approxEqual(watch.changes[0].bagAt, at)) << "not moved before arriving";
    EXPECT_EQ(gold(), before + 12);
    EXPECT_FALSE(bag);
}

TEST_F(CoinBagFlight, TheGoldIsAddedOnceEvenWhenAFrameRunsSeveralStepsBeforeTheBagGoes) {
    startGame();
    startLevel();
    ASSERT_TRUE(displayPoint());
    const Vec2 target = *displayPoint();
    CoinBag& bag = releasedBag(target, 7);
    // Starts 17 units away (15 and 8 along the axes). After the eight steps of this test it still
    // has about 14.5 to go, so it cannot add its own gold to the result.
    CoinBag& other = releasedBag(target + Vec2{-15, -8}, 3);
    engine::Ref<CoinBag> ref = &bag, otherRef = &other;
    // The arriving bag stands second, so a removal that simply took the first entry would be
    // noticed.
    phase->pickedCoinbag = {otherRef, ref};
    GoldWatch watch;
    const int before = gold();

    // The bag arrives in the first step but is destroyed only at the end of the frame, so two more
    // steps reach it. Paying in each of them would add 21 instead of 7.
    tw.frame(kStep * 3);  // three physics steps, one end of frame
    EXPECT_EQ(watch.changes.size(), 1u);
    EXPECT_EQ(gold(), before + 7);
    EXPECT_FALSE(ref);
    ASSERT_EQ(phase->pickedCoinbag.size(), 1u) << "the arrived bag left the list itself";
    EXPECT_EQ(phase->pickedCoinbag[0].get(), otherRef.get());
    tw.frames(5, kStep);
    EXPECT_EQ(gold(), before + 7) << "the other bag is still on its way";
}

class CameraDepth : public GoldPickups, public ::testing::WithParamInterface<float> {};

TEST_P(CameraDepth, ABagStillArrivesWithTheCameraAtAnotherDepth) {
    startGame();
    startLevel(GetParam());
    ASSERT_TRUE(displayPoint());
    // Asked after the level has started, because the camera's depth takes part in finding the
    // point.
    const Vec2 target = *displayPoint();
    engine::Ref<CoinBag> bag = &releasedBag(target - Vec2{10, 0}, 9);
    const int before = gold();
    tw.frames(114, kStep);
    EXPECT_TRUE(bag);
    tw.frame(kStep);
    EXPECT_FALSE(bag) << "arrived on the same step as with the camera at -10";
    EXPECT_EQ(gold(), before + 9);
}

// The sign is turned round because a test name may not contain a minus: -20 becomes "z20".
INSTANTIATE_TEST_SUITE_P(Depths, CameraDepth, ::testing::Values(-10.0f, -20.0f, -5.0f, -50.0f),
                         [](const auto& p) { return "z" + std::to_string(static_cast<int>(-p.param)); });

enum class Missing { UiRoot, GoldDisplay };

void PrintTo(Missing m, std::ostream* os) { *os << (m == Missing::UiRoot ? "UiRoot" : "GoldDisplay"); }

class NothingToFlyTo : public GoldPickups, public ::testing::WithParamInterface<Missing> {};

TEST_P(NothingToFlyTo, ABagHandsItsGoldInAtOnceSoThePhaseNeverWaitsForIt) {
    if (GetParam() == Missing::UiRoot) {
        // Starts the manager without the main menu, which is where the UI root would have come
        // from.
        GameManager::Instance();
        tw.frame();  // the game manager loads the saved data on its first frame
        ASSERT_TRUE(DataGateway::player);
        ASSERT_FALSE(UiManager::hasInstance());
    } else {
        startGame();
        UiManager::Instance().goldDisplay->entity().destroy();
        // Lets the destruction take effect, so that the bag finds a UI root whose display is gone.
        tw.frame();
    }
    startLevel();
    engine::Ref<CoinBag> bag = &releasedBag({3, -2}, 11);
    EXPECT_FALSE(bag->goldDisplayPoint());
    phase->pickedCoinbag = {bag};
    const int before = gold();
    // One step is enough although the bag is nowhere near a display: with no point to fly to it
    // pays where it is.
    tw.frame(kStep);
    EXPECT_EQ(gold(), before + 11);
    EXPECT_FALSE(bag);
    EXPECT_TRUE(phase->pickedCoinbag.empty());
    if (GetParam() == Missing::UiRoot) {
        EXPECT_FALSE(UiManager::hasInstance()) << "no UI root was made up for the bag";
    }
}

INSTANTIATE_TEST_SUITE_P(Missing, NothingToFlyTo, ::testing::Values(Missing::UiRoot, Missing::GoldDisplay),
                         [](const auto& p) { return p.param == Missing::UiRoot ? "UiRoot" : "GoldDisplay"; });

// A missing camera is treated differently from a missing display: the bag keeps its gold and tries
// again on later steps instead of paying at once.
TEST_F(CoinBagFlight, WithoutACameraABagWaitsWhereItIsAndFliesOnceThereIsOne) {
    startGame();
    startLevel(-10.0f, "", false);
    const Vec2 at{3, -2};
    engine::Ref<CoinBag> bag = &releasedBag(at, 6);
    const int before = gold();
    tw.frames(10, kStep);
    ASSERT_TRUE(bag);
    EXPECT_TRUE(Vec2::approxEqual(bag->entity().position().xy(), at));
    EXPECT_EQ(gold(), before);

    engine::Entity& cam = tw.world().createEntity("Main Camera");
    // The tag marks it as the main camera; the waiting bag has to pick it up by itself, as nothing
    // tells it about the new entity.
    cam.setTag("MainCamera");
    cam.setPosition({0, 0, -10});
    cam.addComponent<engine::Camera>();
    // The loop ends with the bag or after 300 steps. At 2 % a step only about 0.23 % of the way is
    // left by then, which covers a start some 400 units away.
    for (int i = 0; i < 300 && bag; ++i) tw.frame(kStep);
    EXPECT_FALSE(bag);
    EXPECT_EQ(gold(), before + 6);
}

// ---- the whole way --------------------------------------------------------------------------

TEST_F(CoinBagFlight, ChestGoldCarriedToTheCheckpointEndsInThePurseAndThePhaseGoesOn) {
    Character& walker = soldierCarryingTheChestGold();
    // A reference of its own, so the bag can still be followed once the soldier has let go of it.
    engine::Ref<CoinBag> bag = walker.coinBag;
    ASSERT_TRUE(bag);
    tw.runSeconds(1.0);  // the bag swings under the soldier
    ASSERT_TRUE(bag);
    EXPECT_EQ(bag->entity().parent(), &walker.entity());

    const int before = gold();
    // Listed before the release, so the bag is already in the phase's list whenever it arrives.
    phase->pickedCoinbag.push_back(bag);
    walker.LeaveMoney();
    EXPECT_FALSE(walker.holdingMoney);
    tw.frame(kStep);
    // The joint that tied the bag to its carrier must be gone after one step, or it would hold the
    // bag back in flight.
    EXPECT_EQ(bag->entity().getComponent<engine::DistanceJoint2D>(), nullptr);
    for (int i = 0; i < 400 && bag; ++i) tw.frame(kStep);
    EXPECT_FALSE(bag);
    EXPECT_EQ(gold(), before + 40);
    EXPECT_TRUE(phase->pickedCoinbag.empty());
}

TEST_F(CoinBagFlight, ABagOnItsWayStillDeliversWhenItsCarrierFallsMeanwhile) {
    Character& walker = soldierCarryingTheChestGold();
    engine::Ref<CoinBag> bag = walker.coinBag;
    ASSERT_TRUE(bag);
    // Turns null with the soldier, whereas the plain reference "walker" must not be used once the
    // entity is destroyed.
    const engine::Ref<engine::Entity> carrier(walker.entity());
    phase->pickedCoinbag.push_back(bag);
    const int before = gold();

    walker.LeaveMoney();
    tw.frame(kStep);
    ASSERT_TRUE(bag);
    // Destroying an entity takes its children with it, so a bag still attached would vanish with
    // its gold when the carrier falls.
    EXPECT_EQ(bag->entity().parent(), nullptr) << "a released bag belongs to nobody";
    carrier->destroy();
    tw.frame(kStep);
    EXPECT_FALSE(carrier);
    for (int i = 0; i < 400 && bag; ++i) tw.frame(kStep);
    EXPECT_FALSE(bag);
    EXPECT_EQ(gold(), before + 40);
}

}  // namespace
}  // namespace level_test
