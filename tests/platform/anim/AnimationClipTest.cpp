#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace {

using engine::AnimationClip;
using engine::AnimValue;
using engine::Ease;

// The value by its definition: the segment from the last key at or before `time` into the first
// key after it, eased by the later key's easing; the first value before the keys, the last after.
AnimValue byDefinition(const AnimationClip::Track& track, double time) {
    const auto next = std::upper_bound(track.keys.begin(), track.keys.end(), time,
                                       [](double t, const AnimationClip::Key& k) { return t < k.time; });
    const AnimationClip::Key& to = next == track.keys.end() ? track.keys.back() : *next;
    const AnimationClip::Key& from = next == track.keys.begin() ? track.keys.front() : *(next - 1);
    const float span = to.time - from.time;
    const float t = span > 0.0f ? static_cast<float>((time - from.time) / span) : 1.0f;
    const float eased = engine::Easing::apply(to.ease, t);
    AnimValue out{-7.0f, -7.0f, -7.0f, -7.0f};
    for (int c = 0; c < track.components; ++c) {
        const auto i = static_cast<std::size_t>(c);
        out[i] = eased == 1.0f ? to.value[i] : from.value[i] + (to.value[i] - from.value[i]) * eased;
    }
    return out;
}

AnimationClip::Track track(int components, std::vector<AnimationClip::Key> keys) {
    AnimationClip::Track t;
    t.components = components;
    t.keys = std::move(keys);
    return t;
}

// A kept cursor finds the same segment as a search, whichever way the time moves: frame by frame,
// over a cycle's end back to 0, backwards, from a cursor left by a longer track, on a jump (two
// keys at one time), across held segments and with easings.
TEST(AnimationClipTest, SamplingFromAKeptCursorGivesTheValueOfTheSearch) {
    const std::vector<AnimationClip::Track> tracks{
        track(1, {{0.0f, {0}, Ease::Linear}, {0.3f, {-60}, Ease::OutCubic}, {0.6f, {0}, Ease::InOutSine}}),
        track(2, {{0.1f, {1, 2}, Ease::Linear}, {0.2f, {1, 2}, Ease::InOutSine}, {0.4f, {3, -1}, Ease::Linear},
                  {0.4f, {5, 5}, Ease::Linear}, {0.55f, {0, 0}, Ease::OutCubic}}),
        track(3, {{0.25f, {1, 1, 1}, Ease::Linear}}),
        track(4, {{0.0f, {1, 1, 1, 1}, Ease::Linear}, {0.5f, {1, 0.25f, 0.25f, 1}, Ease::InQuad}}),
    };
    std::vector<double> times;
    for (int cycle = 0; cycle < 3; ++cycle)
        for (double t = 0.0; t < 0.6; t += 1.0 / 60.0) times.push_back(t);
    for (double t = 0.7; t > -0.05; t -= 0.033) times.push_back(t);  // backwards, from past the end
    for (double t : {0.4, 0.4, 0.1, 0.5999, 0.0, 0.2, 0.2000001}) times.push_back(t);
    for (const AnimationClip::Track& tr : tracks) {
        for (const std::size_t start : {std::size_t{0}, std::size_t{3}, std::size_t{99}}) {
            std::size_t cursor = start;
            for (const double time : times) {
                AnimValue kept{-7.0f, -7.0f, -7.0f, -7.0f};
                AnimValue searched{-7.0f, -7.0f, -7.0f, -7.0f};
                ASSERT_TRUE(tr.sample(time, cursor, kept));
                ASSERT_TRUE(tr.sample(time, searched));
                const AnimValue expected = byDefinition(tr, time);
                for (std::size_t c = 0; c < 4; ++c) {
                    EXPECT_EQ(kept[c], expected[c]) << "components " << tr.components << ", time " << time << ", c " << c;
                    EXPECT_EQ(searched[c], expected[c]) << "components " << tr.components << ", time " << time;
                }
                ASSERT_LE(cursor, tr.keys.size());
            }
        }
    }
    AnimValue untouched{-7.0f, -7.0f, -7.0f, -7.0f};
    std::size_t cursor = 0;
    EXPECT_FALSE(track(2, {}).sample(0.1, cursor, untouched));
    EXPECT_EQ(untouched[0], -7.0f);
}

}  // namespace
