/*
 * Checks how a mover follows line, arch and circle paths: the points it builds, its speed, its
 * rests and loops, and its refusal of a bad setup. The fixture class writes a mover as JSON text
 * with its path points as children, and the tests then advance physics steps and read the position
 * or the component's public fields. The first step does the starting: it builds pathPositionList,
 * puts the mover on point 0 and already takes one step of travel, so most tests run it before
 * measuring. One physics step is 0.02 s, which gives a distance of moveSpeed times 0.02.
 */
#include "hazards/MoveAlongPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hazards/HazardFixture.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/render/LineRenderer.h"

namespace hazards_test {
namespace {

using engine::Vec3;

// Each axis is checked separately, so a failure shows which coordinate is off, and the text tells
// which point was meant.
void expectNear(Vec3 actual, Vec3 expected, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class MoveAlongPathTest : public HazardFixture {
protected:
    // A mover at the origin whose path is its children (points given as [x, y]), started on its
    // first frame.
    MoveAlongPath& mover(const std::string& type, const std::string& loop, const std::vector<engine::Vec2>& points,
                         const std::string& extraFields = "") {
        // The children are named P0, P1 and so on in path order. Points {0, 0} and {1, 0} become
        // two objects with a comma between them, and no points leave an empty list. The first
        // literal is turned into a std::string so that the rest can be joined with +.
        std::string children;
        for (std::size_t i = 0; i < points.size(); ++i) {
            children += (i ? ", " : "") + std::string(R"({"name": "P)") + std::to_string(i) + R"(", "position": [)" +
                        std::to_string(points[i].x) + ", " + std::to_string(points[i].y) + "]}";
        }
        // extraFields is written after startAtBegin in the same object. A test that passes
        // startAtBegin again therefore gives the key twice and relies on the later one being
        // taken, so keep this order.
        engine::Entity& e =
            build(R"({"name": "Mover", "components": [{"type": "MoveAlongPath",
            "pathType": ")" +
                  type + R"(", "movementLoop": ")" + loop + R"(", "startAtBegin": true)" +
                  (extraFields.empty() ? "" : ", " + extraFields) + R"(}], "children": [)" + children + "]}");
        return *e.getComponent<MoveAlongPath>();
    }

    // Runs physics steps and returns where the mover rested (a step without movement), in order.
    std::vector<Vec3> restsOver(MoveAlongPath& m, int steps, int* doubleRests = nullptr) {
        // A step counts as a rest when the squared distance moved is below the engine's equality
        // limit. Only the first step of a rest is stored, and each further one in a row adds to
        // doubleRests. For x going 0.9, 1, 1, 1 the result is one rest at 1 and one double rest.
        std::vector<Vec3> rests;
        Vec3 before = m.entity().position();
        bool restedLastStep = false;
        for (int i = 0; i < steps; ++i) {
            physicsSteps(1);
            const Vec3 now = m.entity().position();
            const bool rested = (now - before).sqrMagnitude() < engine::kEqualityEpsilonSq;
            if (rested && !restedLastStep) rests.push_back(now);
            if (rested && restedLastStep && doubleRests) ++*doubleRests;
            restedLastStep = rested;
            before = now;
        }
        return rests;
    }
};

TEST_F(MoveAlongPathTest, ALineMoverGoesEndToEndAndRestsOneStepAtEachEnd) {
    struct Case {
        const char* loop;
        bool stops;
    };
    // The stopping case must stay last, because its branch leaves the loop body before the mover
    // is destroyed, and a mover left behind would still be there for the next case.
    for (const Case& k :
         {Case{"moveToStartPos", false}, Case{"moveBackToStartPos", false}, Case{"stopWhenReachEndPos", true}}) {
        SCOPED_TRACE(k.loop);
        MoveAlongPath& m = mover("line", k.loop, {{0, 0}, {1, 0}}, R"("moveSpeed": 5)");
        physicsSteps(1);  // starts on point 0 and takes its first step
        // Speed 5 for 0.02 s is 0.1, which shows that the step that starts the mover also moves
        // it.
        EXPECT_NEAR(m.entity().position().x, 0.1f, 1e-4f);
        int doubleRests = 0;
        // At 0.1 per step a leg of length 1 takes about ten steps, and the stop at its end takes
        // one more. Sixty steps therefore hold about five arrivals, enough for the four asked for
        // below.
        const std::vector<Vec3> rests = restsOver(m, 60, &doubleRests);  // 0.1 s per leg
        ASSERT_FALSE(rests.empty());
        if (k.stops) {
            // A mover that stops for good still gives a single entry, because only the first step
            // of a long rest is stored.
            ASSERT_EQ(rests.size(), 1u);
            expectNear(rests[0], {1, 0, 0}, "rests on the last point for good");
            EXPECT_EQ(m.nextPositionIndex, 1);
            continue;
        }
        EXPECT_EQ(doubleRests, 0) << "one step at rest per arrival, no more";
        ASSERT_GE(rests.size(), 4u);
        // The first arrival is at the far end, so even entries lie at x = 1 and odd ones at x = 0.
        // On a line both loop types give the same result.
        for (std::size_t i = 0; i < rests.size(); ++i)
            expectNear(rests[i], i % 2 == 0 ? Vec3{1, 0, 0} : Vec3{0, 0, 0}, "arrival " + std::to_string(i));
        m.entity().destroy();
    }
}

TEST_F(MoveAlongPathTest, AnArchHasBothEndsAndBendsTowardItsControlPoint) {
    MoveAlongPath& m = mover("arch", "moveBackToStartPos", {{0, 0}, {1, 2}, {2, 0}});
    physicsSteps(1);
    // No segment count is given, so the default of 20 applies, and 20 segments have 21 points.
    // Index 10 is then t = 0.5 and index 5 is t = 0.25. At 0.25 the two lerps give (0.25, 0.5) and
    // (1.25, 1.5), and a quarter of the way between them is (0.5, 0.75).
    ASSERT_EQ(m.pathPositionList.size(), 21u);
    expectNear(m.pathPositionList.front(), {0, 0, 0}, "starts on path[0]");
    expectNear(m.pathPositionList.back(), {2, 0, 0}, "ends on path[2]");
    // Halfway the quadratic curve is at the middle of its two half-way lerps, not at the control.
    expectNear(m.pathPositionList[10], {1, 1, 0}, "t = 0.5");
    expectNear(m.pathPositionList[5], {0.5f, 0.75f, 0}, "t = 0.25");

    // A negative count must give an empty list, while 4 segments give 5 points.
    const int none = -1;
    EXPECT_TRUE(m.GetCurvePositionList(none).empty());
    EXPECT_EQ(m.GetCurvePositionList(4).size(), 5u);
}

// Going back and forth the arch is walked both ways; starting over it jumps straight back.
TEST_F(MoveAlongPathTest, AtTheEndOfAnArchTheLoopTypeDecidesTheWayBack) {
    struct Case {
        const char* loop;
        float highestOnTheWayBack;
    };
    // The top of this arch is at y = 1, so a mover that walks back along the curve passes it.
    // Starting over takes the straight chord from (2, 0) to (0, 0) and stays at y = 0.
    for (const Case& k : {Case{"moveBackToStartPos", 1.0f}, Case{"moveToStartPos", 0.0f}}) {
        SCOPED_TRACE(k.loop);
        MoveAlongPath& m = mover("arch", k.loop, {{0, 0}, {1, 2}, {2, 0}}, R"("moveSpeed": 4)");
        physicsSteps(1);
        bool reachedEnd = false;
        // The start value lies below both expected heights, so a mover that skipped the way back
        // in one step would leave -1 here and fail.
        float highest = -1.0f;
        // The limit only keeps a stuck mover from looping for ever. At 0.08 per step, 200 steps
        // cover 16 units, several times the way there and back.
        for (int i = 0; i < 200; ++i) {
            physicsSteps(1);
            const Vec3 p = m.entity().position();
            if (!reachedEnd) {
                // The mover has to land on the end point itself, within 0.0001, and not just pass
                // near it. Heights are collected only from the step after that.
                reachedEnd = (p - Vec3{2, 0, 0}).sqrMagnitude() < 1e-8f;
                continue;
            }
            if ((p - Vec3{0, 0, 0}).sqrMagnitude() < 1e-8f) break;
            highest = std::max(highest, p.y);
        }
        ASSERT_TRUE(reachedEnd);
        EXPECT_NEAR(highest, k.highestOnTheWayBack, 1e-3f);
        m.entity().destroy();
    }
}

TEST_F(MoveAlongPathTest, ACircleStartsRightOfItsCentreAndClosesOnlyWhenTheCountDivides360) {
    struct Case {
        int count;
        std::size_t points;
        int lastAngle;
    };
    // The angle step is 360 divided by the count in whole degrees. For 7 that is 51, so the last
    // of the 8 points is at 7 * 51 = 357 and the ring stays open. For 1 the only two points are at
    // 0 and 360 degrees, the same place.
    for (const Case& k : {Case{20, 21, 360}, Case{7, 8, 357}, Case{360, 361, 360}, Case{1, 2, 360}}) {
        SCOPED_TRACE(k.count);
        // The rim point is above the centre: the radius is taken from it, the start angle is not.
        MoveAlongPath& m =
            mover("circle", "moveToStartPos", {{3, 1}, {3, 3}}, R"("debugLineNumber": )" + std::to_string(k.count));
        physicsSteps(1);
        ASSERT_EQ(m.pathPositionList.size(), k.points);
        // The centre is (3, 1) and the rim point is 2 away from it, so angle 0 is at (5, 1)
        // although the rim point given is (3, 3).
        expectNear(m.pathPositionList.front(), {5, 1, 0}, "angle 0");
        const float a = static_cast<float>(k.lastAngle) * engine::kDegToRad;
        expectNear(m.pathPositionList.back(), {3 + 2 * std::cos(a), 1 + 2 * std::sin(a), 0}, "last angle");
        if (k.count == 7)
            expectNear(m.pathPositionList[1],
                       {3 + 2 * std::cos(51 * engine::kDegToRad), 1 + 2 * std::sin(51 * engine::kDegToRad), 0},
                       "51 degrees");
        m.entity().destroy();
    }
}

// The points run from 0 to 7, with the last at 357 degrees, and index 0 follows 7 as a target of
// its own. The chord that closes the gap is about 0.052 long, shorter than one step of 0.06, and
// still must not be skipped.
TEST_F(MoveAlongPathTest, AnOpenCircleReturnsByTheShortChordAndGoesRoundAgain) {
    MoveAlongPath& m = mover("circle", "moveToStartPos", {{0, 0}, {1, 0}}, R"("debugLineNumber": 7, "moveSpeed": 3)");
    physicsSteps(1);
    std::vector<int> targets{m.nextPositionIndex};
    for (int i = 0; i < 400 && targets.size() < 11; ++i) {
        physicsSteps(1);
        // Only changes are stored, so the list shows the order of targets however many steps each
        // one takes. The loop ends at 11 entries, which is one full round and the start of the
        // next.
        if (m.nextPositionIndex != targets.back()) targets.push_back(m.nextPositionIndex);
    }
    EXPECT_EQ(targets, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3}));
}

TEST_F(MoveAlongPathTest, WithoutKeysTheSpeedIsExactlyTheMoveSpeed) {
    MoveAlongPath& m = mover("line", "moveToStartPos", {{0, 0}, {10, 0}}, R"("moveSpeed": 2)");
    physicsSteps(1);
    // With no keys given, the curve is filled with one key at 0 and one at 1.
    ASSERT_EQ(m.speedCurve.length(), 2);
    EXPECT_FLOAT_EQ(m.speedCurve.keys[0].time, 0.0f);
    EXPECT_FLOAT_EQ(m.speedCurve.keys[1].time, 1.0f);
    EXPECT_NEAR(m.entity().position().x, 0.04f, 1e-4f);
    // The first step has already been taken, so after step i the mover is at 0.04 * i. Twenty
    // steps reach only 0.8 of the 10 units, so no end or rest disturbs the sum.
    for (int i = 2; i <= 20; ++i) {
        physicsSteps(1);
        EXPECT_NEAR(m.entity().position().x, 0.04f * static_cast<float>(i), 1e-4f) << "step " << i;
    }
}

TEST_F(MoveAlongPathTest, TheSpeedCurveFollowsTheProgressAndRestartsWithEachLap) {
    // Three times as fast at the end of the path as at its start.
    MoveAlongPath& m =
        mover("line", "moveBackToStartPos", {{0, 0}, {2, 0}}, R"("moveSpeed": 1, "speedCurve": [[0, 1], [1, 3]])");
    // This step is taken before recording begins, so the first length stored belongs to the second
    // step and is slightly above 0.02. The tolerance allows for that.
    physicsSteps(1);
    EXPECT_FLOAT_EQ(m.totalDistance, 2.0f);
    std::vector<float> steps;  // length of every step that moved, in order
    float before = m.entity().position().x;
    for (int i = 0; i < 200; ++i) {
        physicsSteps(1);
        const float now = m.entity().position().x;
        // The step at rest on each end has length zero and is left out, or it would pass for a
        // very slow step.
        if (now != before) steps.push_back(std::abs(now - before));
        before = now;
    }
    ASSERT_GT(steps.size(), 60u);
    EXPECT_NEAR(steps.front(), 0.02f, 1e-3f) << "starts at the curve's first value";
    // The first leg speeds up to about 3x; past the measured length a new lap begins at 1x again.
    std::size_t firstLegEnd = 0;
    float walked = 0.0f;
    float fastest = 0.0f;
    // The lengths are added up until the path length of 2 is covered. The sum lacks the first
    // 0.02, so it ends just after the turn, already at the start of the second leg.
    while (firstLegEnd < steps.size() && walked < 2.0f - 1e-4f) {
        fastest = std::max(fastest, steps[firstLegEnd]);
        walked += steps[firstLegEnd++];
    }
    // The entry at firstLegEnd + 2 is read below, so the list must reach that far.
    ASSERT_LT(firstLegEnd + 3, steps.size());
    // At the end of the path the speed is 3, or 0.06 per step, and 0.055 leaves room for the last
    // steps falling short of it. Two steps past the turn the speed must be back near 0.02.
    EXPECT_GT(fastest, 0.055f);
    EXPECT_LT(steps[firstLegEnd + 2], 0.025f);
    EXPECT_LT(m.movedDistance, m.totalDistance);
}

TEST_F(MoveAlongPathTest, APathPointMovedByAnythingElseBendsThePathInTheSameStep) {
    MoveAlongPath& m = mover("line", "moveToStartPos", {{0, 0}, {4, 0}});
    physicsSteps(1);
    // On starting, the points leave the mover for a holder of their own. If they stayed its
    // children they would travel along with it, and the path would never be reached.
    engine::Entity* holder = m.pointsHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->name(), "[PointsHolder]Mover");
    EXPECT_EQ(holder->childCount(), 2u);
    EXPECT_EQ(m.entity().childCount(), 0u);
    // The points stay where they were put while the mover travels.
    physicsSteps(10);
    expectNear(m.path[1]->position(), {4, 0, 0}, "point 1 stays");

    // Moving the point entity is enough; no call on the mover is needed for the new path.
    m.path[1]->setPosition({0, 5, 0});
    physicsSteps(1);
    expectNear(m.pathPositionList[1], {0, 5, 0}, "rebuilt in the same step");
}

TEST_F(MoveAlongPathTest, ADrawnPathIsAThinLineOfThePathColourThatGoesWithTheMover) {
    MoveAlongPath& m = mover("arch", "moveToStartPos", {{0, 0}, {1, 2}, {2, 0}},
                             R"("drawPath": true, "pathColor": [0.2, 0.4, 0.6, 0.3])");
    physicsSteps(1);
    physicsSteps(1);
    engine::LineRenderer* line = m.lr.get();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->entity().name(), "[PathLine]Mover");
    EXPECT_FLOAT_EQ(line->width, 0.03125f);
    // The path colour has an alpha of 0.3, but the line is drawn with 1, so only red, green and
    // blue are taken over.
    EXPECT_EQ(line->startColor, engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(line->endColor, engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    ASSERT_EQ(line->positionCount(), 21);
    EXPECT_NEAR(line->positions[10].y, 1.0f, 1e-4f);

    // The line is an entity apart from the mover, so its removal has to be checked on its own. The
    // Ref is taken before destroy(), because line can't be used afterwards.
    engine::Ref<engine::Entity> lineEntity = &line->entity();
    m.entity().destroy();
    physicsSteps(1);
    EXPECT_TRUE(lineEntity.empty());
}

TEST_F(MoveAlongPathTest, AMoverSetUpOutsideItsRangeSaysSoAndStaysPut) {
    struct Case {
        const char* type;
        std::vector<engine::Vec2> points;
        const char* extra;
        const char* error;
    };
    // A line and a circle need 2 points and an arch needs 3. The segment count is tried just
    // outside both limits, at 0 and 361, as well as at a negative value.
    const Case cases[] = {
        {"line", {{1, 0}}, "", "MoveAlongPath on Mover: a line path needs 2 points, it has 1; it does not move"},
        {"arch",
         {{1, 0}, {2, 0}},
         "",
         "MoveAlongPath on Mover: an arch path needs 3 points, it has 2; it does not move"},
        {"circle", {}, "", "MoveAlongPath on Mover: a circle path needs 2 points, it has 0; it does not move"},
        {"circle",
         {{0, 0}, {1, 0}},
         R"("debugLineNumber": 0)",
         "MoveAlongPath on Mover: debugLineNumber 0 is outside 1 to 360; it does not move"},
        {"circle",
         {{0, 0}, {1, 0}},
         R"("debugLineNumber": -4)",
         "MoveAlongPath on Mover: debugLineNumber -4 is outside 1 to 360; it does not move"},
        {"arch",
         {{0, 0}, {1, 1}, {2, 0}},
         R"("debugLineNumber": 361)",
         "MoveAlongPath on Mover: debugLineNumber 361 is outside 1 to 360; it does not move"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.error);
        // Each case gets its own capture, opened before the mover is built, so a message from an
        // earlier case can't satisfy this one.
        engine::LogCapture log;
        MoveAlongPath& m = mover(k.type, "moveToStartPos", k.points, k.extra);
        physicsSteps(20);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, k.error));
        EXPECT_FALSE(m.hasValidSetup());
        EXPECT_FALSE(m.isMoving);
        expectNear(m.entity().position(), {0, 0, 0}, "did not move");
        // An explicit start must be refused as well, or a mover with a bad setup could be set
        // going later by other code.
        m.StartMoving();
        physicsSteps(5);
        expectNear(m.entity().position(), {0, 0, 0}, "refuses to start later too");
        m.entity().destroy();
    }
    // A line never reads the segment count, so any count is fine for it.
    engine::LogCapture log;
    MoveAlongPath& line = mover("line", "moveToStartPos", {{0, 0}, {1, 0}}, R"("debugLineNumber": 0)");
    physicsSteps(5);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
    EXPECT_TRUE(line.isMoving);
}

TEST_F(MoveAlongPathTest, PathPointsCanBeNamedByReferenceAndTheOtherChildrenStayOnTheMover) {
    // The path is given by child names, so only Start and End are moved off the mover. Blade is
    // not in the path and has to stay, since it travels with the mover.
    engine::Entity& e = build(R"({"name": "Saw mover", "components": [{"type": "MoveAlongPath",
        "path": [{"ref": "Start"}, {"ref": "End"}], "moveSpeed": 5, "startAtBegin": true}],
        "children": [{"name": "Blade"}, {"name": "Start", "position": [1, 1]}, {"name": "End", "position": [3, 1]}]})");
    physicsSteps(1);
    physicsSteps(5);
    EXPECT_EQ(e.childCount(), 1u);
    EXPECT_NE(e.findChild("Blade"), nullptr);
    // The mover begins at the origin, so y = 1 shows that it was put on Start. Six steps of 0.1
    // take it to about x = 1.6, well before End at 3.
    EXPECT_NEAR(e.position().y, 1.0f, 1e-5f);
    EXPECT_GT(e.position().x, 1.0f);
}

// The path starts at x = 2, away from the mover, so being put on the first point too early would
// show as a jump from the origin.
TEST_F(MoveAlongPathTest, WithoutStartAtBeginTheMoverWaits) {
    MoveAlongPath& m = mover("line", "moveToStartPos", {{2, 0}, {3, 0}}, R"("startAtBegin": false)");
    physicsSteps(10);
    EXPECT_FALSE(m.isMoving);
    expectNear(m.entity().position(), {0, 0, 0}, "waits");
    m.StartMoving();
    physicsSteps(3);
    EXPECT_TRUE(m.isMoving);
    // The first of the three steps puts the mover on x = 2 and moves it as well, so three steps of
    // 0.02 at the default speed end at 2.06.
    EXPECT_NEAR(m.entity().position().x, 2.06f, 1e-4f);
}

}  // namespace
}  // namespace hazards_test
