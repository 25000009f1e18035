#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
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

const std::vector<AnimationClip::Track>& someTracks() {
    static const std::vector<AnimationClip::Track> tracks{
        track(1, {{0.0f, {0}, Ease::Linear}, {0.3f, {-60}, Ease::OutCubic}, {0.6f, {0}, Ease::InOutSine}}),
        track(2, {{0.1f, {1, 2}, Ease::Linear}, {0.2f, {1, 2}, Ease::InOutSine}, {0.4f, {3, -1}, Ease::Linear},
                  {0.4f, {5, 5}, Ease::Linear}, {0.55f, {0, 0}, Ease::OutCubic}}),
        track(3, {{0.25f, {1, 1, 1}, Ease::Linear}}),
        track(4, {{0.0f, {1, 1, 1, 1}, Ease::Linear}, {0.5f, {1, 0.25f, 0.25f, 1}, Ease::InQuad}}),
    };
    return tracks;
}

// Times as plays ask for them: frame by frame over three cycles, backwards from past the end,
// on a jump (two keys at one time), on keys, across held segments, and the same times again.
std::vector<double> someTimes() {
    std::vector<double> times;
    for (int cycle = 0; cycle < 3; ++cycle)
        for (double t = 0.0; t < 0.6; t += 1.0 / 60.0) times.push_back(t);
    for (double t = 0.7; t > -0.05; t -= 0.033) times.push_back(t);
    for (double t : {0.4, 0.4, 0.1, 0.5999, 0.0, 0.2, 0.2000001}) times.push_back(t);
    for (double t = 0.001; t < 0.6; t += 0.007) times.push_back(t);
    return times;
}

TEST(AnimationClipTest, SamplingGivesTheValueByItsDefinition) {
    for (const AnimationClip::Track& tr : someTracks()) {
        for (const double time : someTimes()) {
            AnimValue sampled{-7.0f, -7.0f, -7.0f, -7.0f};
            ASSERT_TRUE(tr.sample(time, sampled));
            const AnimValue expected = byDefinition(tr, time);
            for (std::size_t c = 0; c < 4; ++c)
                EXPECT_EQ(sampled[c], expected[c]) << "components " << tr.components << ", time " << time << ", c " << c;
        }
    }
    AnimValue untouched{-7.0f, -7.0f, -7.0f, -7.0f};
    EXPECT_FALSE(track(2, {}).sample(0.1, untouched));
    EXPECT_EQ(untouched[0], -7.0f);
}

// The values a clip keeps per time are each track's value at that time, whether the time was
// asked before (kept) or not, and after more distinct times than it keeps (then it starts over).
TEST(AnimationClipTest, ValuesAtATimeAreEveryTracksValueThenWhateverWasAskedBefore) {
    AnimationClip clip;
    clip.tracks = someTracks();
    std::vector<double> times = someTimes();
    ASSERT_GT(std::set<double>(times.begin(), times.end()).size(), 128u) << "more distinct times than a clip keeps";
    const std::vector<double> again = times;
    times.insert(times.end(), again.begin(), again.end());
    for (const double time : times) {
        const AnimValue* values = clip.valuesAt(time);
        for (std::size_t t = 0; t < clip.tracks.size(); ++t) {
            const AnimValue expected = byDefinition(clip.tracks[t], time);
            for (int c = 0; c < clip.tracks[t].components; ++c) {
                const auto i = static_cast<std::size_t>(c);
                ASSERT_EQ(values[t][i], expected[i]) << "track " << t << ", time " << time << ", c " << c;
            }
        }
    }
}

// A copy may be changed before it is shared: it keeps nothing its original worked out.
TEST(AnimationClipTest, ACopyOfAClipKeepsNoValuesOfTheOriginal) {
    AnimationClip clip;
    clip.tracks = {track(1, {{0.0f, {0}, Ease::Linear}, {1.0f, {100}, Ease::Linear}})};
    ASSERT_FLOAT_EQ(clip.valuesAt(0.5)[0][0], 50.0f);
    AnimationClip copy = clip;
    copy.tracks[0].keys[1].value[0] = 10.0f;
    EXPECT_FLOAT_EQ(copy.valuesAt(0.5)[0][0], 5.0f);
    EXPECT_FLOAT_EQ(clip.valuesAt(0.5)[0][0], 50.0f);
    AnimationClip assigned;
    assigned = clip;
    assigned.tracks[0].keys[1].value[0] = -100.0f;
    EXPECT_FLOAT_EQ(assigned.valuesAt(0.5)[0][0], -50.0f);
}

}  // namespace
