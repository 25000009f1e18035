/*
 * Checks the easing curves and the ways to look them up. A table pairs each name with its enum
 * value and its value halfway, and one test runs every row through the lookup in both directions,
 * the ends, out-of-range input and the midpoint. Further tests look at shapes that a midpoint
 * cannot show, at the fallback for unknown names and at reading an easing from a scene's JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/LoadContext.h"
#include "platform/engine/Log.h"
#include "platform/tween/Easing.h"

using engine::Ease;
using engine::Easing;

namespace {

// One row per curve. The loop below sees only what is listed, so a new curve is not tested until
// it has a row.
struct Known {
    const char* name;
    Ease ease;
    float half;  // the value at t = 0.5
};

// Midpoints worked out from the textbook formulas (the exponentials after their rescaling:
// (2^-5 - 2^-10) / (1 - 2^-10) = 31/1023).
const Known kKnown[] = {
    {"linear", Ease::Linear, 0.5f},
    {"inQuad", Ease::InQuad, 0.25f},
    {"outQuad", Ease::OutQuad, 0.75f},
    {"inOutQuad", Ease::InOutQuad, 0.5f},
    {"inCubic", Ease::InCubic, 0.125f},
    {"outCubic", Ease::OutCubic, 0.875f},
    {"inOutCubic", Ease::InOutCubic, 0.5f},
    {"inQuart", Ease::InQuart, 0.0625f},
    {"outQuart", Ease::OutQuart, 0.9375f},
    {"inOutQuart", Ease::InOutQuart, 0.5f},
    {"inQuint", Ease::InQuint, 0.03125f},
    {"outQuint", Ease::OutQuint, 0.96875f},
    {"inOutQuint", Ease::InOutQuint, 0.5f},
    {"inSine", Ease::InSine, 0.29289322f},
    {"outSine", Ease::OutSine, 0.70710678f},
    {"inOutSine", Ease::InOutSine, 0.5f},
    {"inExpo", Ease::InExpo, 31.0f / 1023.0f},
    {"outExpo", Ease::OutExpo, 992.0f / 1023.0f},
    {"inOutExpo", Ease::InOutExpo, 0.5f},
    {"inCirc", Ease::InCirc, 0.13397460f},
    {"outCirc", Ease::OutCirc, 0.86602540f},
    {"inOutCirc", Ease::InOutCirc, 0.5f},
    {"inBack", Ease::InBack, -0.0876975f},
    {"outBack", Ease::OutBack, 1.0876975f},
    {"inOutBack", Ease::InOutBack, 0.5f},
    {"inElastic", Ease::InElastic, -0.015625f},
    {"outElastic", Ease::OutElastic, 1.015625f},
    {"inOutElastic", Ease::InOutElastic, 0.5f},
    {"inBounce", Ease::InBounce, 0.234375f},
    {"outBounce", Ease::OutBounce, 0.765625f},
    {"inOutBounce", Ease::InOutBounce, 0.5f},
};

TEST(EasingTest, EveryCurveStartsAtZeroEndsAtOneAndPassesItsKnownMidpoint) {
    for (const Known& k : kKnown) {
        SCOPED_TRACE(k.name);
        Ease found = Ease::Linear;
        ASSERT_TRUE(Easing::find(k.name, found));
        EXPECT_EQ(found, k.ease);
        EXPECT_EQ(Easing::name(k.ease), k.name);
        // The ends are compared exactly, so a finished tween lands on its target without a
        // rounding error. Input outside 0 to 1 is clamped to the nearer end.
        EXPECT_EQ(Easing::apply(k.ease, 0.0f), 0.0f);
        EXPECT_EQ(Easing::apply(k.ease, 1.0f), 1.0f);
        EXPECT_EQ(Easing::apply(k.ease, -0.5f), 0.0f);
        EXPECT_EQ(Easing::apply(k.ease, 2.0f), 1.0f);
        // NaN compares false with everything, so a clamp made of plain comparisons could let it
        // through; it has to come out as 0.
        EXPECT_EQ(Easing::apply(k.ease, std::nanf("")), 0.0f);
        // The out curves mirror the in curves: inCubic gives 0.5^3 = 0.125 and outCubic 1 - 0.125
        // = 0.875. The in-out curves cross at 0.5.
        EXPECT_NEAR(Easing::apply(k.ease, 0.5f), k.half, 1e-5f);
    }
}

TEST(EasingTest, ExponentialCurvesLeaveZeroAndReachOneSmoothly) {
    // The textbook inExpo is 2^-10 (about 0.001) just after the start and outExpo 1 - 2^-10 just
    // before the end: an eased tween would jump there.
    EXPECT_LT(Easing::apply(Ease::InExpo, 1e-4f), 1e-5f);
    // Rescaled, the value here is about 7e-7: small enough not to jump, yet above 0, so the curve
    // is not simply held flat at the start.
    EXPECT_GT(Easing::apply(Ease::InExpo, 1e-4f), 0.0f);
    EXPECT_GT(Easing::apply(Ease::OutExpo, 1.0f - 1e-4f), 1.0f - 1e-5f);
    EXPECT_LT(Easing::apply(Ease::InOutExpo, 1e-4f), 1e-5f);
}

TEST(EasingTest, BackUndershootsAndBounceTouchesOneEarly) {
    float lowest = 1.0f;
    // The midpoint, about -0.088, is not the lowest point and would miss the bound of -0.09. The
    // dip reaches about -0.1 near t = 0.42, so the curve is sampled in steps of 0.01.
    for (int i = 1; i < 100; ++i) lowest = std::min(lowest, Easing::apply(Ease::InBack, i / 100.0f));
    EXPECT_LT(lowest, -0.09f) << "inBack pulls back below the start first";

    // The first arc is 7.5625 * t^2, which reaches 1 at t = 1 / 2.75. At 0.5 the curve is back
    // down at about 0.77.
    EXPECT_NEAR(Easing::apply(Ease::OutBounce, 1.0f / 2.75f), 1.0f, 1e-5f) << "the first landing";
    EXPECT_LT(Easing::apply(Ease::OutBounce, 0.5f), 1.0f) << "then it bounces off again";
    EXPECT_GT(Easing::apply(Ease::OutElastic, 0.2f), 1.0f) << "outElastic overshoots";
}

TEST(EasingTest, NamesMatchWithoutCaseAndUnknownOnesWarnAndFallBackToLinear) {
    Ease ease = Ease::Linear;
    EXPECT_TRUE(Easing::find("OutBounce", ease));
    EXPECT_EQ(ease, Ease::OutBounce);
    EXPECT_FALSE(Easing::find("wobble", ease));

    // The capture starts after the failed find(), so the warning can only come from byName().
    engine::LogCapture log;
    EXPECT_EQ(Easing::byName("wobble"), Ease::Linear);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Unknown easing \"wobble\": using linear"));
}

TEST(EasingTest, SceneFieldsReadEasingsByName) {
    engine::LoadContext ctx("level.json");
    Ease ease = Ease::Linear;
    // read() returns the problem as text, and an empty string means success.
    EXPECT_EQ(engine::FieldCodec<Ease>::read(nlohmann::json("inOutSine"), ease, ctx), "");
    EXPECT_EQ(ease, Ease::InOutSine);
    EXPECT_EQ(engine::FieldCodec<Ease>::read(nlohmann::json(3), ease, ctx), "expected an easing name");
    // rfind() with position 0 matches only at the very start, so this checks the beginning of the
    // message and leaves its ending free.
    EXPECT_EQ(engine::FieldCodec<Ease>::read(nlohmann::json("wobble"), ease, ctx).rfind("unknown easing \"wobble\"", 0),
              0u);
}

}  // namespace
