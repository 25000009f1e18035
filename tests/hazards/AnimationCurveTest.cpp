/*
 * Checks the curve's values at, between and outside its keys, the order that AddKey keeps, and the
 * JSON forms that FieldCodec accepts or rejects.
 */
#include "hazards/AnimationCurve.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/LoadContext.h"

namespace {

TEST(AnimationCurveTest, EvaluatesBetweenAndBeyondItsKeys) {
    struct Case {
        const char* what;
        AnimationCurve curve;
        float at;
        float expected;
    };
    // Keys without tangents are joined by straight lines: from 1 to 3, a quarter of the way gives
    // 1 + 0.25 * 2 = 1.5. The flat case gives 3 * 0.0625 - 2 * 0.015625 = 0.15625. Where two keys
    // share a time, the later one counts at that time, hence 4.
    const Case cases[] = {
        {"no keys", AnimationCurve{}, 0.5f, 0.0f},
        {"one key holds everywhere", AnimationCurve({{0.3f, 2.0f}}), 7.0f, 2.0f},
        {"plain keys are straight segments", AnimationCurve({{0, 1}, {1, 3}}), 0.25f, 1.5f},
        {"held before the first key", AnimationCurve({{0.2f, 1}, {1, 3}}), -1.0f, 1.0f},
        {"held after the last key", AnimationCurve({{0, 1}, {1, 3}}), 4.0f, 3.0f},
        {"keys given out of order are sorted", AnimationCurve({{1, 3}, {0, 1}}), 0.5f, 2.0f},
        {"three keys", AnimationCurve({{0, 1}, {0.5f, 3}, {1, 1}}), 0.75f, 2.0f},
        // Flat tangents ease in and out: 3s^2 - 2s^3 at s = 0.25.
        {"flat tangents", AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}), 0.25f, 0.15625f},
        {"two keys at one time jump", AnimationCurve({{0, 1}, {0.5f, 1}, {0.5f, 4}, {1, 4}}), 0.5f, 4.0f},
    };
    for (const Case& k : cases) EXPECT_NEAR(k.curve.Evaluate(k.at), k.expected, 1e-5f) << k.what;
}

TEST(AnimationCurveTest, AddKeyKeepsTimeOrder) {
    AnimationCurve c;
    // AddKey returns the place the key took: time 0 goes in front of time 1 and gets 0, then 0.5
    // lands between them and gets 1.
    EXPECT_EQ(c.AddKey(1.0f, 1.0f), 0);
    EXPECT_EQ(c.AddKey(0.0f, 5.0f), 0);
    EXPECT_EQ(c.AddKey(0.5f, 2.0f), 1);
    ASSERT_EQ(c.length(), 3);
    EXPECT_FLOAT_EQ(c.keys[2].time, 1.0f);
    // Halfway from 5 at time 0 to 2 at time 0.5.
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 3.5f);
}

TEST(AnimationCurveTest, ReadsKeyListsAndNamesWhatIsWrong) {
    engine::LoadContext ctx("test.json");
    AnimationCurve c;
    using Codec = engine::FieldCodec<AnimationCurve>;
    EXPECT_EQ(Codec::read(nlohmann::json::parse("[[0, 1], [1, 2, 0.5, 0.5]]"), c, ctx), "");
    ASSERT_EQ(c.length(), 2);
    EXPECT_FLOAT_EQ(c.keys[1].inTangent, 0.5f);
    // The object form is read too, and it replaces the two earlier keys instead of adding to them.
    EXPECT_EQ(Codec::read(nlohmann::json::parse(R"({"keys": [[0, 4]]})"), c, ctx), "");
    EXPECT_FLOAT_EQ(c.Evaluate(3.0f), 4.0f);
    // Keys are counted from 0, so the short second key is reported as key 1. The first key is
    // valid but must not be stored either.
    EXPECT_EQ(Codec::read(nlohmann::json::parse("[[0, 1], [1]]"), c, ctx),
              "key 1: a key is [time, value] or [time, value, inTangent, outTangent]");
    EXPECT_EQ(Codec::read(nlohmann::json::parse(R"([[0, "fast"]])"), c, ctx), "key 0: a key holds numbers only");
    EXPECT_EQ(Codec::read(nlohmann::json::parse("3"), c, ctx), "expected a list of keys [[time, value], ...]");
    EXPECT_FLOAT_EQ(c.Evaluate(3.0f), 4.0f) << "a failed read leaves the curve as it was";
}

}  // namespace
