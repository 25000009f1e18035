/*
 * Checks how skeleton animations are read from JSON and bound to the parts of an entity. Bad data
 * is given to the scene loader, whose error texts are compared word for word; good data is loaded
 * into a running world, where parts are sampled after a number of frames. Two kinds of fault are
 * kept apart: malformed data gives a load error, while a missing part, or a default animation that
 * does not exist, is logged and leaves the entity usable. The template tests repeat this for
 * entities instantiated from fixture files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "SkeletonFixture.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"

using engine::LogLevel;
using engine::SkeletonAnimation;
using testing::HasSubstr;

namespace {

// The root for the tests that load templates from disk; the scene tests build their JSON in code.
const std::string kAssets = std::string(HOOKBRIDGE_FIXTURES_DIR) + "/anim";

class AnimationLoadingTest : public ::testing::Test, public SkeletonFixture {
protected:
    // The load errors of a hero whose animations are these.
    static std::vector<std::string> errorsOf(const std::string& animations) {
        // The built entities are dropped on return, as only the errors matter here. No frame runs,
        // so what is collected comes from building the scene alone.
        std::vector<std::unique_ptr<engine::Entity>> roots;
        std::vector<std::string> errors;
        engine::SceneLoader::buildScene(nlohmann::json::parse(heroScene(animations)), "hero.json", roots, errors);
        return errors;
    }
};

// The expected texts are complete, so rewording a loader message means changing this table as
// well.
TEST_F(AnimationLoadingTest, BadDataIsALoadErrorNamingFileEntityAnimationTrackAndKey) {
    const std::string at = "hero.json: entity 'Hero': SkeletonAnimation.animations: ";
    // Wraps a list of keys in an otherwise valid animation of 0.4 s with a single track, so the
    // keys are the only possible fault. A key at 0.9 is therefore too late, and one at -0.1 too
    // early.
    auto rotation = [](const std::string& keys) {
        return R"({"Attack": {"duration": 0.4, "tracks": [{"part": "Arm", "property": "rotation", "keys": )" + keys +
               "}]}}";
    };
    struct Case {
        std::string animations;
        std::string error;
    };
    // Messages about the content of keys add the part and property in brackets, such as (Arm
    // rotation), while a bad or missing field of the track itself is reported by the track's index
    // alone. The first key of a track fixes how many numbers the later ones need: a position of 2
    // numbers followed by one of 3 is an error at key 1.
    const Case cases[] = {
        {R"([])", R"(expected {"AnimationName": {...}, ...})"},
        {R"({"Attack": {"loop": false}})", R"(animation "Attack": "duration" is a number of seconds)"},
        {R"({"Attack": {"duration": 0}})", R"(animation "Attack": "duration" must be above 0)"},
        {R"({"Attack": {"duration": 0.4, "lop": true}})",
         R"(animation "Attack": unknown field "lop" (known: duration, loop, tracks, events))"},
        {R"({"Attack": {"duration": 0.4, "loop": 1}})", R"(animation "Attack": "loop" is true or false)"},
        {rotation("[[0, 0], [0.9, 10]]"),
         R"(animation "Attack": track 0 (Arm rotation): key 1: time 0.9 is past the duration 0.4)"},
        {rotation("[[-0.1, 0]]"), R"(animation "Attack": track 0 (Arm rotation): key 0: time -0.1 is before 0)"},
        {rotation(R"([[0, "up"]])"),
         R"(animation "Attack": track 0 (Arm rotation): key 0: expected an angle in degrees)"},
        {rotation("[[0.3, 0], [0.1, 5]]"),
         R"(animation "Attack": track 0 (Arm rotation): key 1: time 0.1 comes before the previous key's)"},
        {rotation("[5]"),
         R"(animation "Attack": track 0 (Arm rotation): key 0: expected [time, value] or [time, value, "easing"])"},
        {rotation("[[0, 0, 7]]"), R"(animation "Attack": track 0 (Arm rotation): key 0: the easing is a name)"},
        {rotation("{}"), R"(animation "Attack": track 0 (Arm rotation): "keys" is a list)"},
        {R"({"Attack": {"duration": 0.4, "tracks": [{"part": "Body", "property": "position", "keys": [[0, [0, 0]], [0.2, [0, 0, 1]]]}]}})",
         R"(animation "Attack": track 0 (Body position): key 1: 3 numbers where the first key has 2)"},
        {R"({"Attack": {"duration": 0.4, "tracks": [{"part": "Body", "property": "scale", "keys": [[0, [1]]]}]}})",
         R"(animation "Attack": track 0 (Body scale): key 0: expected a scale s, [sx, sy] or [sx, sy, sz])"},
        {R"({"Attack": {"duration": 0.4, "tracks": [{"part": "Arm/Hand", "property": "color", "keys": [[0, "#zz0000"]]}]}})",
         R"(animation "Attack": track 0 (Arm/Hand color): key 0: expected "#rrggbb" or "#rrggbbaa")"},
        {R"({"Attack": {"duration": 0.4, "tracks": [{"part": "Arm", "property": "alpha", "keys": []}]}})",
         R"(animation "Attack": track 0: "property" is one of position, rotation, scale, color)"},
        {R"({"Attack": {"duration": 0.4, "tracks": [{"property": "rotation", "keys": []}]}})",
         R"(animation "Attack": track 0: "part" is a child path)"},
        {R"({"Attack": {"duration": 0.4, "tracks": [{"part": "Arm", "property": "rotation"}]}})",
         R"(animation "Attack": track 0: "keys" is missing)"},
        {R"({"Attack": {"duration": 0.4, "tracks": [{"part": "Arm", "property": "rotation", "keys": [], "ease": "x"}]}})",
         R"(animation "Attack": track 0: unknown field "ease" (known: part, property, keys))"},
        {R"({"Attack": {"duration": 0.4, "tracks": [{"part": "Arm", "property": "rotation", "keys": [[0, 0]]},
                                                    {"part": "Arm", "property": "rotation", "keys": [[0, 5]]}]}})",
         R"(animation "Attack": track 1 (Arm rotation): a second track of the same part and property)"},
        {R"({"Attack": {"duration": 0.4, "events": [{"time": 1, "name": "hit"}]}})",
         R"(animation "Attack": event 0: time 1 is past the duration 0.4)"},
        {R"({"Attack": {"duration": 0.4, "events": [{"time": 0.1}]}})",
         R"(animation "Attack": event 0: "name" is a text)"},
    };
    for (const Case& c : cases) {
        const auto errors = errorsOf(c.animations);
        // Stops the test before front() is called on an empty list, which would be undefined. The
        // animation text is printed because the cases have no names.
        ASSERT_FALSE(errors.empty()) << c.animations;
        EXPECT_EQ(errors.front(), at + c.error) << c.animations;
    }

    // Matched by its beginning only, since the list of known easings goes on after the first two.
    // Adding an easing later does not break this check.
    const auto easing = errorsOf(rotation(R"([[0, 0], [0.2, 5, "wobble"]])"));
    ASSERT_FALSE(easing.empty());
    EXPECT_THAT(
        easing.front(),
        HasSubstr(
            R"(animation "Attack": track 0 (Arm rotation): key 1: unknown easing "wobble" (known: linear, inQuad)"));
}

// Gathers the forms that sit at the edge of being accepted: an event and a key exactly at the
// duration of 0.4, an empty part path, a track without keys, a single number next to a pair for
// scale, and colours given as a list or as hex with alpha. OutBounce starts with a capital to show
// that case does not matter.
TEST_F(AnimationLoadingTest, WellFormedDataLoadsAndNamesAreCaseFreeForEasings) {
    const auto errors = errorsOf(R"({"Attack": {"duration": 0.4, "loop": false,
        "events": [{"time": 0.4, "name": "end"}],
        "tracks": [{"part": "", "property": "scale", "keys": [[0, 1], [0.4, [2, 2], "OutBounce"]]},
                   {"part": "Arm", "property": "rotation", "keys": []},
                   {"part": "Arm/Hand", "property": "color", "keys": [[0, [1, 0, 0]], [0.2, "#00ff0080"]]}]}})");
    // The message is built only when the check fails, so front() is not reached while the list is
    // empty.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Idle has two tracks on the absent Leg but must log it once. Hurt fails differently: its Body
// exists, yet has nothing that could take a colour.
TEST_F(AnimationLoadingTest, MissingPartIsReportedOnCreationAndTheOtherTracksStillPlay) {
    // Must exist before load, because the parts are looked up, and the missing ones logged, when
    // the entity is created.
    engine::LogCapture log;
    SkeletonAnimation* s = load(R"({
        "Idle": {"duration": 0.5, "loop": true, "tracks": [
            {"part": "Leg", "property": "rotation", "keys": [[0, 0], [0.5, 30]]},
            {"part": "Leg", "property": "position", "keys": [[0, [0, 0]]]},
            {"part": "Body", "property": "rotation", "keys": [[0, 0], [0.5, 30]]}]},
        "Hurt": {"duration": 0.2, "tracks": [{"part": "Body", "property": "color", "keys": [[0, "#ff0000"]]}]}})",
                                "Idle");
    ASSERT_TRUE(s) << "the scene itself builds";
    const std::string at = "Test.json: entity 'Hero': SkeletonAnimation: ";
    EXPECT_EQ(log.count(LogLevel::Error, at + "animation \"Idle\": no part \"Leg\""), 1) << "once per animation";
    EXPECT_TRUE(log.contains(LogLevel::Error, at + "animation \"Hurt\": part \"Body\" has no Renderer to colour"));
    // 15 frames are 0.25 s, half of Idle's 0.5 s, so the linear turn from 0 to 30 degrees stands
    // at 15.
    tw.frames(15);
    EXPECT_NEAR(part("Body").localRotation(), 15.0f, 1e-3f);
    EXPECT_TRUE(s->play("Hurt"));
    // 20 frames are about 0.33 s, past Hurt's end at 0.2 s. Its only track has nothing to drive,
    // but the animation still runs its time and reports completion once.
    tw.frames(20);
    EXPECT_EQ(count("complete:Hurt"), 1);
}

// The component is still created and simply plays nothing, so a wrong default name does not cost
// the entity its animation component.
TEST_F(AnimationLoadingTest, UnknownDefaultAnimationIsAnError) {
    engine::LogCapture log;
    SkeletonAnimation* s = load(R"({"Idle": {"duration": 1}})", "Run");
    ASSERT_TRUE(s);
    EXPECT_TRUE(log.contains(
        LogLevel::Error,
        "Test.json: entity 'Hero': SkeletonAnimation: defaultAnimation \"Run\" is none of its animations"));
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AnimationLoadingTest, AnimationsGivenFromCodeFindTheirPartsAgain) {
    SkeletonAnimation* s = load(R"({"Idle": {"duration": 1}})", "Idle");
    ASSERT_TRUE(s);
    engine::AnimationSet set;
    // parse returns its error as text, and empty text means success. It is asserted so that the
    // test does not go on with a half-read set.
    ASSERT_EQ(engine::AnimationSet::parse(nlohmann::json::parse(R"({"Nod": {"duration": 0.5, "tracks": [
        {"part": "Arm", "property": "rotation", "keys": [[0, 0], [0.5, 50]]}]}})"),
                                          set),
              "");
    // The new set replaces the old one altogether: playback stops and Idle is no longer known. Arm
    // was not used by the old set, so its track only works if parts are looked up again here.
    s->setAnimations(set);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->hasAnimation("Idle"));
    ASSERT_TRUE(s->play("Nod"));
    // 0.25 s of a 0.5 s turn to 50 degrees gives 25.
    tw.frames(15);
    EXPECT_NEAR(part("Arm").localRotation(), 25.0f, 1e-3f);
}

// Both goblins start in Idle and only b is switched to Attack, so any state shared by mistake
// would show as a's club moving or b's body staying lifted.
TEST(AnimationTemplateTest, EachInstanceDrivesItsOwnParts) {
    testing_support::TestWorld tw(kAssets);
    const engine::TemplatePtr goblin = engine::Resources::loadTemplate("Skeletons/Goblin");
    ASSERT_NE(goblin, nullptr);
    engine::Entity* a = tw.world().instantiate(goblin, {0, 0, 0}, 0.0f);
    engine::Entity* b = tw.world().instantiate(goblin, {5, 0, 0}, 0.0f);
    ASSERT_TRUE(a && b);
    auto* sa = a->getComponent<SkeletonAnimation>();
    auto* sb = b->getComponent<SkeletonAnimation>();
    EXPECT_EQ(sa->currentAnimation(), "Idle");

    int hits = 0;
    // Subscribed before play, so that no event of the attack can be missed. The condition adds 1
    // for the hit of Attack and 0 for anything else.
    sb->event.subscribe(
        [&](const std::string& animation, const std::string& name) { hits += animation == "Attack" && name == "hit"; });
    sb->play("Attack");
    tw.frames(15);  // 0.25 s
    EXPECT_NEAR(b->findChild("Body/Club")->localRotation(), -80.0f, 1e-3f);
    EXPECT_FLOAT_EQ(a->findChild("Body/Club")->localRotation(), 10.0f) << "rest pose: Idle has no club keys";
    // Idle raises the body of a, while b, now in Attack, has its body back at height 0.
    EXPECT_GT(a->findChild("Body")->localPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(b->findChild("Body")->localPosition().y, 0.0f);
    EXPECT_EQ(hits, 1);

    // The template's animations are read once: its instances share the clips (and what a clip
    // keeps of its values per time), while each drives its own parts as above.
    ASSERT_FALSE(sa->animations.empty());
    // The loop below would pass without checking anything on an empty set, which is why the set is
    // asserted to hold animations first. Both the source and each clip found by name have to be
    // the same for the two instances.
    EXPECT_EQ(sa->animations.source(), sb->animations.source());
    for (const auto& [name, clip] : sa->animations.clips()) EXPECT_EQ(sb->animations.find(name), clip) << name;
}

// For a template the error starts with the full path of its file, where a scene's error starts
// with the scene's name. Someone reading the log can then tell which of the two to correct.
TEST(AnimationTemplateTest, MissingPartOfATemplateNamesItsFile) {
    testing_support::TestWorld tw(kAssets);
    engine::LogCapture log;
    engine::Entity* e = tw.world().instantiate(engine::Resources::loadTemplate("Skeletons/Broken"));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, kAssets + "/resources/Skeletons/Broken.json: entity 'Broken': "
                                                        "SkeletonAnimation: animation \"Idle\": no part \"Tail\""))
        << (log.lines().empty() ? "(no lines)" : log.lines().front().text);
    // After 30 frames, half a second, the body has turned to 15 degrees: the track of the missing
    // Tail is left out and the rest of Idle plays on.
    tw.frames(30);
    EXPECT_NEAR(e->findChild("Body")->localRotation(), 15.0f, 1e-3f);
}

}  // namespace
