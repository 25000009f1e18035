#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "core/Global.h"
#include "data/DataGateway.h"
#include "level/CoinBag.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "puzzle/DragableObject.h"
#include "puzzle/RopeBridge.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

const std::string kFixtures = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/puzzle/";
const std::string kLevel = kFixtures + "PuzzleLevel.json";

// What one soldier did on its way over a rope.
struct Crossing {
    double departedAt = -1.0;
    std::vector<engine::Vec3> ropePathAtDeparture;
    std::vector<engine::Vec3> walkedPath;
    bool carriedGold = false;
};

// Plays the puzzle level from a new player's army (one Swordman, one Archer) with the recorded
// moves of the player's finger, watching what happens on every frame.
class PuzzleLevel {
public:
    PuzzleLevel() {
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(2);
        GameManager::Instance().LoadScene(kLevel);
        tw.frame();
        goldChanges = Global::OnGoldChange.subscribe([this] {
            goldEvents.push_back({DataGateway::player->GetGold(), phase() && phase()->completing()});
        });
    }
    ~PuzzleLevel() { Global::OnGoldChange.unsubscribe(goldChanges); }

    LevelManager& level() { return *GameManager::Instance().currentLevelManager; }
    PhaseManager* phase() { return level().currentPhaseManager.get(); }
    std::string phaseName() { return phase() ? phase()->entity().name() : ""; }
    RopeBridge* rope() { return phase() ? phase()->rope.get() : nullptr; }

    std::vector<Character*> soldiers() {
        std::vector<Character*> out;
        for (const auto& ref : level().armyList)
            if (ref)
                if (auto* c = ref->getComponent<Character>()) out.push_back(c);
        return out;
    }

    // Waits until the camera has reached the current phase, then plays the moves.
    void playMoves(const std::string& file) {
        for (int i = 0; i < 600 && phase() && phase()->onSceneChanging; ++i) frame();
        std::string error;
        auto script = engine::InputScript::loadFile(kFixtures + file, error);
        ASSERT_TRUE(script) << error;
        engine::InputSystem::current()->play(std::move(*script));
    }

    void frame() {
        tw.frame();
        seconds += TestWorld::kFrame;
        observe();
    }

    bool runUntil(const std::function<bool()>& done, double limit = 30.0) {
        for (double t = 0; t < limit; t += TestWorld::kFrame) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    // Presses the battle popup's start button with the pointer, as a finger would.
    bool pressFight() {
        // The finger of the last moves lifts first.
        runUntil([] { return engine::InputSystem::current()->scriptFinished(); });
        engine::Entity* button = nullptr;
        runUntil([&] {
            engine::Entity* popup = phase() ? phase()->entity().findChild("BattlePopup") : nullptr;
            if (popup && popup->activeInHierarchy()) button = popup->findChild("Canvas/Start");
            return button != nullptr;
        });
        if (!button) return false;
        const auto rect = button->getComponent<engine::RectTransform>()->pixelRect();
        if (!rect) return false;
        const engine::Vec2 centre = rect->center();
        engine::Input::injectPointerDown(centre);
        frame();
        engine::Input::injectPointerUp(centre);
        frame();
        return true;
    }

    TestWorld tw;
    double seconds = 0.0;
    std::map<const Character*, Crossing> crossings;
    std::vector<std::size_t> wrapCounts;  // the rope's point count, each time it changed
    int framesWithUserOnUnlockedHook = 0;
    struct GoldEvent {
        int total;
        bool phaseCompleting;
    };
    std::vector<GoldEvent> goldEvents;
    engine::Subscription goldChanges{};

private:
    void observe() {
        RopeBridge* r = rope();
        if (!r) return;
        if (wrapCounts.empty() || wrapCounts.back() != r->ropePositions.size())
            wrapCounts.push_back(r->ropePositions.size());
        if (r->currentUser() > 0 && r->hookDragger && !r->hookDragger->locked) ++framesWithUserOnUnlockedHook;
        for (Character* c : soldiers()) {
            Crossing& crossing = crossings[c];
            if (crossing.departedAt < 0 && c->ropeUsed.get() == r) {
                crossing.departedAt = seconds;
                crossing.ropePathAtDeparture = r->getPath();
                crossing.walkedPath = c->path;
            }
            if (c->holdingMoney) crossing.carriedGold = true;
        }
    }
};

std::size_t entitiesTagged(std::string_view tag) {
    std::size_t n = 0;
    std::function<void(const engine::Entity&)> walk = [&](const engine::Entity& e) {
        if (e.compareTag(tag)) ++n;
        for (const auto& child : e.children()) walk(*child);
    };
    for (const auto& root : engine::World::current().activeScene().roots()) walk(*root);
    return n;
}

TEST(PuzzleLevelTest, TheFingerDragsTheHookOverThePillarAndTheSoldiersCrossWithTheirGold) {
    PuzzleLevel p;
    ASSERT_EQ(p.phaseName(), "Phase 1");
    ASSERT_EQ(p.soldiers().size(), 2u) << "a new player's army";
    ASSERT_NE(p.rope(), nullptr);
    RopeBridge& rope = *p.rope();
    const engine::Ref<engine::Entity> ropeEntity(rope.entity());
    const int goldBefore = DataGateway::player->GetGold();
    ASSERT_GT(entitiesTagged("Trap"), 0u) << "the level has hazards for the phase to clear";

    p.playMoves("rope-moves.json");
    ASSERT_TRUE(p.runUntil([&] { return rope.isReadyToMove(); }, 8.0)) << "the hook reaches the checkpoint";
    // Over the peak, past it (bend), back up (the bend goes), down onto the checkpoint (bend again).
    EXPECT_EQ(p.wrapCounts, (std::vector<std::size_t>{1, 2, 1, 2}));
    EXPECT_EQ(rope.hookSprite->color, RopeBridge::kHookOnCheckpoint);

    ASSERT_TRUE(p.runUntil([&] { return p.phaseName() == "Phase 2"; }, 20.0)) << "phase 1 completes";
    EXPECT_TRUE(ropeEntity.empty()) << "the rope goes with its phase";
    EXPECT_EQ(entitiesTagged("Trap"), 0u) << "the phase's hazards go with it";

    // Both left, the second at the first frame at least 0.5 s after the first.
    std::vector<double> departures;
    for (const auto& [soldier, crossing] : p.crossings) {
        ASSERT_GE(crossing.departedAt, 0.0);
        departures.push_back(crossing.departedAt);
        EXPECT_EQ(crossing.walkedPath.size(), 3u) << "start, the pillar's peak, the hook";
        ASSERT_EQ(crossing.walkedPath.size(), crossing.ropePathAtDeparture.size());
        for (std::size_t i = 0; i < crossing.walkedPath.size(); ++i)
            EXPECT_LT(engine::Vec3::distance(crossing.walkedPath[i], crossing.ropePathAtDeparture[i]), 1e-4f);
    }
    std::sort(departures.begin(), departures.end());
    ASSERT_EQ(departures.size(), 2u);
    EXPECT_GE(departures[1] - departures[0], 0.5 - 1e-6);
    EXPECT_LT(departures[1] - departures[0], 0.5 + TestWorld::kFrame + 1e-6);
    EXPECT_EQ(p.framesWithUserOnUnlockedHook, 0) << "a soldier on the rope locks the hook";

    // Both touched a chest on the way and carried the gold over; it reached the purse only while
    // the phase was completing, once per bag.
    int carriers = 0;
    for (const auto& [soldier, crossing] : p.crossings) carriers += crossing.carriedGold ? 1 : 0;
    EXPECT_EQ(carriers, 2);
    ASSERT_EQ(p.goldEvents.size(), 2u) << "one addition per delivered bag";
    for (const auto& e : p.goldEvents) EXPECT_TRUE(e.phaseCompleting);
    EXPECT_GT(DataGateway::player->GetGold(), goldBefore);
    const int goldAfterPhaseOne = DataGateway::player->GetGold();
    EXPECT_EQ(p.goldEvents.back().total, goldAfterPhaseOne);

    // Phase 2: over the boulder onto the ledge, then the battle; the level is won.
    // The walls travel with the camera to phase 2; its hook waited out of their way, where the
    // level put it.
    p.playMoves("rope-moves-2.json");
    ASSERT_NE(p.rope(), nullptr);
    EXPECT_LT(engine::Vec2::distance(p.rope()->EndPoint->position().xy(), {20.4f, -0.55f}), 1e-3f);
    ASSERT_TRUE(p.runUntil([&] { return p.phaseName() == "Phase 3"; }, 25.0)) << "phase 2 completes";
    EXPECT_GT(DataGateway::player->GetGold(), goldAfterPhaseOne) << "the big chest's gold";
    ASSERT_TRUE(p.pressFight());
    EXPECT_TRUE(p.runUntil([&] { return p.level().victory; }, 40.0));
}

// Solid ground is a polygon: the rope bends at a cliff's corner instead of running through the
// rock, and lets go of it again when the hook comes back up.
TEST(PuzzleLevelTest, ADragOverTheCliffEdgeBendsTheRopeAtTheCliffsCorner) {
    PuzzleLevel p;
    ASSERT_NE(p.rope(), nullptr);
    RopeBridge& rope = *p.rope();
    const engine::Entity* cliff = p.phase()->entity().findChild("Left Cliff");
    ASSERT_NE(cliff, nullptr);
    // The top right corner of the cliff, from its own outline.
    const engine::Vec2 corner = cliff->transformPoint({0.5f, 0.5f});

    p.playMoves("rope-moves-ledge.json");
    std::vector<engine::Vec2> bends;
    ASSERT_TRUE(p.runUntil([&] {
        if (rope.ropePositions.size() > 1 && bends.empty()) bends.push_back(rope.ropePositions.back());
        return engine::InputSystem::current()->scriptFinished();
    }, 8.0));
    EXPECT_EQ(p.wrapCounts, (std::vector<std::size_t>{1, 2, 1})) << "bent at the edge, then free again";
    ASSERT_EQ(bends.size(), 1u);
    EXPECT_LT(engine::Vec2::distance(bends[0], corner), 1e-3f)
        << "bent at " << bends[0].x << ", " << bends[0].y << " instead of the cliff's corner";
    EXPECT_EQ(rope.collidedObjects.size(), rope.ropePositions.size() - 1);
}

}  // namespace
