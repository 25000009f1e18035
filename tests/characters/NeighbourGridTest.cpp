// The registry's neighbour queries against the plain scans of the registry lists they replace:
// the same character for every query, ties at equal distances included, after every kind of
// move (set down, walked by the body, a parent moved), deaths, destructions, spawns and lists
// reordered in place.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "characters/CharacterFixture.h"
#include "characters/NeighbourGrid.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

using characters_test::CharacterFixture;
using engine::Vec2;
using List = std::vector<engine::Ref<Character>>;

// The scans as the characters ran them before the grid: the list in its order, strict `<`.
Character* scanNearest(const List& list, Vec2 from, float radius) {
    Character* best = nullptr;
    float bestDistance = radius;
    for (const engine::Ref<Character>& ref : list) {
        Character* c = ref.get();
        if (!c) continue;
        const float d = Vec2::distance(from, c->entity().position().xy());
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

Character* scanFirstWithin(const List& list, Vec2 from, float radius, const Character* self) {
    for (const engine::Ref<Character>& ref : list) {
        Character* c = ref.get();
        if (c && c != self && Vec2::distance(from, c->entity().position().xy()) < radius) return c;
    }
    return nullptr;
}

std::string name(const Character* c) { return c ? c->entity().name() : "none"; }

class NeighbourQueries : public CharacterFixture {
protected:
    // Characters on a lattice of half units, so that many stand at exactly equal distances from
    // a lattice point, and several on one spot.
    Vec2 latticePoint() {
        std::uniform_int_distribution<int> x(-12, 12), y(-6, 6);
        return {static_cast<float>(x(rng)) * 0.5f, static_cast<float>(y(rng)) * 0.5f};
    }
    Vec2 anyPoint() {
        std::uniform_real_distribution<float> x(-7.0f, 7.0f), y(-4.0f, 4.0f);
        return {x(rng), y(rng)};
    }
    Character& add(bool enemy, Vec2 at) {
        Character& c = enemy ? goblin(at) : soldier(at);
        c.entity().setName((enemy ? "G" : "S") + std::to_string(spawned++));
        return c;
    }

    // Every living character's own queries, and probes at lattice and free points with radii
    // from below a cell to the search radius, give what the scans give.
    void expectSameAsTheScans(const std::string& when) {
        SCOPED_TRACE(when);
        std::vector<std::string> differences;
        int found = 0, asked = 0;
        auto compare = [&](Character* got, Character* want, const std::string& what) {
            ++asked;
            if (want) ++found;
            if (got != want && differences.size() < 8)
                differences.push_back(what + ": grid " + name(got) + ", scan " + name(want));
        };
        for (List* list : {&gm().playerArmyOnScene, &gm().enemyArmyOnScene}) {
            for (const engine::Ref<Character>& ref : *list) {
                Character* c = ref.get();
                if (!c) continue;
                const Vec2 at = c->entity().position().xy();
                compare(c->GetNearestEnemy(), scanNearest(*c->enemyList, at, Character::searchRadius),
                        "nearest enemy of " + name(c));
                c->CheckOverlapingAllie();
                compare(c->overlapingAllie.get(), scanFirstWithin(*c->alliesList, at, c->minDistanceFromAllies, c),
                        "ally too close to " + name(c));
            }
            NeighbourGrid* grid = gm().neighboursOf(*list);
            ASSERT_NE(grid, nullptr);
            for (int i = 0; i < 60; ++i) {
                const Vec2 p = i % 2 ? latticePoint() : anyPoint();
                for (float r : {0.3f, 0.5f, 0.75f, 1.5f, 4.0f, Character::searchRadius}) {
                    const std::string at = " at " + std::to_string(p.x) + "," + std::to_string(p.y) +
                                           " r=" + std::to_string(r);
                    compare(grid->nearest(p, r), scanNearest(*list, p, r), "nearest" + at);
                    compare(grid->firstWithin(p, r, nullptr), scanFirstWithin(*list, p, r, nullptr), "first" + at);
                }
            }
        }
        EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
        // The probes must mostly find someone, or the comparison would prove little.
        EXPECT_GT(found, asked / 3);
    }

    std::mt19937 rng{20261225};
    int spawned = 0;
};

// One random battle field per seed, changed step by step.
class NeighbourQueriesBySeed : public NeighbourQueries, public ::testing::WithParamInterface<unsigned> {};

TEST_P(NeighbourQueriesBySeed, AnswerAsTheScansThroughMovesDeathsSpawnsAndReorders) {
    rng.seed(GetParam());
    std::vector<Character*> all;
    for (int i = 0; i < 70; ++i) all.push_back(&add(i % 2 == 1, i % 7 == 0 ? Vec2{0.5f, 0.5f} : latticePoint()));
    expectSameAsTheScans("as spawned");

    // Set down somewhere else, directly: on the lattice, off it, outside the area the grid was
    // laid out on, and back.
    for (int i = 0; i < 25; ++i) all[rng() % all.size()]->entity().setPosition(engine::Vec3(latticePoint(), 0.0f));
    for (int i = 0; i < 10; ++i) all[rng() % all.size()]->entity().setPosition(engine::Vec3(anyPoint(), 0.0f));
    all[3]->entity().setPosition({60.0f, -45.0f, 0.0f});
    all[4]->entity().setPosition({2.0e7f, 0.0f, 0.0f});
    expectSameAsTheScans("set down");

    // A crowd walking off the area the grid was laid out on, far enough to be laid out again.
    for (int i = 50; i < 68; ++i)
        all[static_cast<std::size_t>(i)]->entity().setPosition(engine::Vec3(latticePoint() + Vec2{40.0f, 0.0f}, 0.0f));
    expectSameAsTheScans("a crowd walked off");
    for (int i = 50; i < 60; ++i)
        all[static_cast<std::size_t>(i)]->entity().setPosition(engine::Vec3(latticePoint(), 0.0f));
    expectSameAsTheScans("and part of it back");

    // Walked by their kinematic bodies in a physics step.
    for (int i = 0; i < 20; ++i)
        if (engine::Rigidbody2D* body = all[static_cast<std::size_t>(i) * 3]->rigid.get())
            body->movePosition(latticePoint());
    physicsSteps(1);
    expectSameAsTheScans("moved by the bodies");

    // Moved with a parent.
    engine::Entity& holder = tw.world().createEntity("Holder");
    for (int i = 10; i < 16; ++i) all[static_cast<std::size_t>(i)]->entity().setParent(&holder);
    (void)gm().neighboursOf(gm().enemyArmyOnScene)->nearest({0, 0}, 10.0f);  // filed where they are now
    holder.setPosition({1.5f, -0.5f, 0.0f});
    expectSameAsTheScans("carried by a parent");

    // Killed (they leave the lists on the next step), destroyed outright (listed, but empty),
    // and new ones in the middle of it all, before any step.
    for (int i = 20; i < 26; ++i) {
        all[static_cast<std::size_t>(i)]->StartChasing(false);  // idle characters take no damage
        all[static_cast<std::size_t>(i)]->GetHurt(1000000);
    }
    expectSameAsTheScans("dying, not yet gone");
    physicsSteps(1);
    all[40]->entity().destroy();
    all[41]->entity().destroy();
    tw.frame(0.0f);
    for (int i = 0; i < 6; ++i) add(i % 2 == 0, latticePoint());
    expectSameAsTheScans("after deaths and spawns");

    // Reordered in place, without the game manager knowing.
    std::swap(gm().enemyArmyOnScene.front(), gm().enemyArmyOnScene.back());
    std::swap(gm().playerArmyOnScene[1], gm().playerArmyOnScene[2]);
    std::reverse(gm().enemyArmyOnScene.begin() + 3, gm().enemyArmyOnScene.begin() + 9);
    expectSameAsTheScans("reordered");
}

INSTANTIATE_TEST_SUITE_P(Seeds, NeighbourQueriesBySeed, ::testing::Values(1u, 2u, 3u, 17u, 99u));

TEST_F(NeighbourQueries, AnswerAsTheScansWhileABattleIsFought) {
    // Moved by their own chasing, pushed apart, hit (effects made under them), killed, and joined
    // by newcomers while it goes on.
    std::vector<Character*> all;
    for (int i = 0; i < 40; ++i) all.push_back(&add(i % 2 == 1, Vec2{i % 2 ? 2.0f : -2.0f, 0.0f} + latticePoint() * 0.5f));
    for (Character* c : all) c->StartChasing(true);
    for (int round = 0; round < 8; ++round) {
        physicsSteps(12);
        expectSameAsTheScans("round " + std::to_string(round));
        if (round % 2 == 0) add(round % 4 == 0, anyPoint()).StartChasing(true);
        const List& goblins = gm().enemyArmyOnScene;
        if (!goblins.empty())
            if (Character* g = goblins[static_cast<std::size_t>(round) % goblins.size()].get()) g->GetHurt(1000000);
    }
    EXPECT_LT(gm().enemyArmyOnScene.size(), 22u) << "some died on the way";
}

TEST_F(NeighbourQueries, TiesGoToTheEarlierEntryAndTheRadiusIsExclusive) {
    Character& s = add(false, {0, 0});
    Character& right = add(true, {2, 0});
    Character& up = add(true, {0, 2});
    Character& left = add(true, {-2, 0});
    NeighbourGrid& enemies = *gm().neighboursOf(gm().enemyArmyOnScene);
    EXPECT_EQ(enemies.nearest({0, 0}, 999.0f), &right);
    EXPECT_EQ(enemies.nearest({0, 0}, 2.0f), nullptr) << "at exactly the radius: not found";
    EXPECT_EQ(enemies.firstWithin({0, 0}, 2.0f, nullptr), nullptr);
    EXPECT_EQ(enemies.firstWithin({0, 0}, 2.001f, nullptr), &right);
    gm().RemoveFromCharacterList(right);
    EXPECT_EQ(enemies.nearest({0, 0}, 999.0f), &up);
    gm().AddToCharactersList(right);  // now last
    EXPECT_EQ(enemies.nearest({0, 0}, 999.0f), &up);
    EXPECT_EQ(enemies.firstWithin({0, 0}, 2.5f, nullptr), &up);
    up.entity().setPosition({0.0f, 2.5f, 0.0f});
    EXPECT_EQ(enemies.nearest({0, 0}, 999.0f), &left);

    // An ally on the very spot is too close; the character itself never is.
    Character& twin = add(false, {0, 0});
    s.CheckOverlapingAllie();
    EXPECT_EQ(s.overlapingAllie.get(), &twin);
    twin.CheckOverlapingAllie();
    EXPECT_EQ(twin.overlapingAllie.get(), &s);
    twin.entity().setPosition({0.4f, 0.0f, 0.0f});
    s.CheckOverlapingAllie();
    EXPECT_EQ(s.overlapingAllie.get(), nullptr) << "0.4 away is not closer than 0.4";
}

TEST_F(NeighbourQueries, PositionsThatAreNotNumbersAreNeverAnAnswer) {
    Character& a = add(true, {1, 0});
    Character& b = add(true, {3, 0});
    NeighbourGrid& enemies = *gm().neighboursOf(gm().enemyArmyOnScene);
    a.entity().setPosition({std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f});
    EXPECT_EQ(enemies.nearest({0, 0}, 999.0f), &b);
    b.entity().setPosition({std::numeric_limits<float>::infinity(), 0.0f, 0.0f});
    EXPECT_EQ(enemies.nearest({0, 0}, 999.0f), nullptr);
    EXPECT_EQ(enemies.nearest({std::numeric_limits<float>::quiet_NaN(), 0.0f}, 999.0f), nullptr);
    a.entity().setPosition({0.5f, 0.0f, 0.0f});
    EXPECT_EQ(enemies.nearest({0, 0}, 999.0f), &a);
    EXPECT_EQ(enemies.firstWithin({0, 0}, 1.0f, nullptr), &a);
}

}  // namespace
