/*
 * Places one victim at each hazard, once as a soldier and once as a goblin, and compares the
 * health lost over 2.2 simulated seconds. Both rounds use the same position and timing, so only
 * the side differs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hazards/BulletsThower.h"
#include "hazards/HazardFixture.h"

namespace hazards_test {
namespace {

// Every hazard hurts a soldier of the player's army where it stands, and never a goblin there.
class HazardFactionTest : public HazardFixture {
protected:
    struct Case {
        const char* hazard;
        float rotation;
        engine::Vec2 victim;  // where the victim's feet are
        // May be null; otherwise it adjusts the new hazard before any frame has run.
        std::function<void(engine::Entity&)> setUp;
    };
    static std::vector<Case> cases() {
        return {
            {"Prefabs/Hazards/TimedTrap", 0.0f, {0, 0}, nullptr},
            {"Prefabs/Hazards/Laser", -90.0f, {3, -0.6f}, nullptr},
            {"Prefabs/Hazards/BladeTrap", 0.0f, {1.1f, -0.6f}, nullptr},
            {"Prefabs/Hazards/Spinner", 0.0f, {1.0f, -0.6f}, nullptr},
            {"Prefabs/Hazards/MoverLine", 0.0f, {-2.0f, -0.6f}, nullptr},
            {"Prefabs/Hazards/Turret",
             0.0f,
             {3, -0.6f},
             [](engine::Entity& e) { e.getComponent<BulletsThower>()->delayTime = 0.3f; }},
        };
    }
};

TEST_F(HazardFactionTest, SoldiersAreHurtAndGoblinsPassUnharmed) {
    for (const Case& k : cases()) {
        for (const bool enemy : {false, true}) {
            SCOPED_TRACE(std::string(k.hazard) + (enemy ? ", goblin" : ", soldier"));
            engine::Entity& e = hazard(k.hazard, {0, 0}, k.rotation);
            if (k.setUp) k.setUp(e);
            Character& victim = enemy ? goblin(k.victim) : soldier(k.victim);
            // The reference becomes empty if the entity is destroyed, so it is checked before the
            // plain reference victim is read again.
            engine::Ref<engine::Entity> victimRef = &victim.entity();
            tw.runSeconds(2.2);
            ASSERT_FALSE(victimRef.empty());
            // A hazard may strike several times in the period, so a soldier has to lose at least
            // one hit's worth, while a goblin must lose exactly nothing.
            if (enemy)
                EXPECT_EQ(lost(victim), 0);
            else
                EXPECT_GE(lost(victim), trapHit(victim));
            victim.entity().destroy();
            e.destroy();
            // Runs a frame after both destroy calls, before the next pair is placed in the same
            // world.
            tw.frame();
        }
    }
}

}  // namespace
}  // namespace hazards_test
