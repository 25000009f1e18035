/*
 * Puts one hazard and one soldier into a world, lets two seconds pass and checks which entity the
 * touch reports name. Each Kind supplies template, positions and optional tuning, and a subscriber
 * to HazardHits::touched collects the names for checking after the run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hazards/BulletsThower.h"
#include "hazards/HazardFixture.h"
#include "hazards/HazardHits.h"

namespace hazards_test {
namespace {

// Each kind of hazard, as a level places it (renamed as a level names its instance), touching a
// soldier: the report names the placed hazard, not the part of it that touched.
struct Kind {
    const char* name;
    const char* path;
    engine::Vec2 at;
    float rotation;
    engine::Vec2 soldierAt;
    // Empty for kinds that need no tuning, hence the check before the call.
    std::function<void(engine::Entity&)> setUp;
};

std::ostream& operator<<(std::ostream& os, const Kind& k) { return os << k.name; }

// HazardFixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HazardHitsTest : public HazardFixture, public ::testing::WithParamInterface<Kind> {};

TEST_P(HazardHitsTest, NameThePlacedHazardThatTouchedTheSoldier) {
    const Kind& kind = GetParam();
    engine::Entity& e = hazard(kind.path, kind.at, kind.rotation);
    e.setName("Placed " + std::string(kind.name));
    if (kind.setUp) kind.setUp(e);
    Character& s = soldier(kind.soldierAt);
    std::vector<std::string> names;
    const auto sub = HazardHits::touched().subscribe([&](const engine::Entity& hazard, const Character& soldier) {
        EXPECT_EQ(&soldier, &s);
        names.push_back(hazard.name());
    });
    tw.runSeconds(2.0);
    // The callback holds references to locals, so it is removed before the assertion below, which
    // can return early.
    HazardHits::touched().unsubscribe(sub);
    // With no report at all, the loop below would pass without checking anything.
    ASSERT_FALSE(names.empty()) << "the soldier was touched";
    for (const std::string& n : names) EXPECT_EQ(n, "Placed " + std::string(kind.name));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HazardHitsTest,
    ::testing::Values(Kind{"Blades", "Prefabs/Hazards/BladeTrap", {0, 0}, 0.0f, {1.1f, -0.6f}, {}},
                      Kind{"Laser", "Prefabs/Hazards/Laser", {0, 0}, -90.0f, {3.0f, -0.6f}, {}},
                      Kind{"Turret", "Prefabs/Hazards/Turret", {0, 0}, 0.0f, {3.0f, -0.3f},
                           [](engine::Entity& e) {
                               // The soldier stands 3 units away and the run lasts 2 seconds, so a
                               // shot has to be fired and arrive within that time.
                               BulletsThower& turret = *e.getComponent<BulletsThower>();
                               turret.delayTime = 0.3f;
                               turret.bulletSpeed = 6.0f;
                           }},
                      Kind{"Hatch", "Prefabs/Hazards/SpawnTrap", {4, 0}, 0.0f, {4.0f, 0.0f}, {}}),
    [](const ::testing::TestParamInfo<Kind>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hazards_test
