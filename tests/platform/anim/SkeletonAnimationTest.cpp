/*
 * Drives skeleton animations one fixed frame at a time and checks the poses they write, the events
 * they raise and the play state they report. A test usually loads clips from inline JSON onto the
 * fixture's hero, starts one with play or fadeIn, runs a counted number of frames and compares the
 * parts with values worked out by hand. The fixture's journal gathers the events in the order
 * raised, so it checks order as well as number. load comes first in such a test, because part and
 * hand look the hero's children up through the reference it sets.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SkeletonFixture.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

using engine::LogLevel;
using engine::SkeletonAnimation;
using engine::Vec3;
using Journal = std::vector<std::string>;

namespace {

// At the tests' 60 frames a second: Attack lasts 30 frames, Idle 15 a cycle.
constexpr const char* kAttackAndIdle = R"({
  "Attack": {"duration": 0.5, "events": [{"time": 0.25, "name": "hit"}],
             "tracks": [{"part": "Arm", "property": "rotation", "keys": [[0, 0], [0.5, -90]]}]},
  "Idle": {"duration": 0.25, "loop": true,
           "tracks": [{"part": "Body", "property": "position", "keys": [[0, [0, 0]], [0.25, [0, 1]]]}]}})";

// GoogleTest builds a new object of this class for each TEST_F, so a test starts with its own
// world and an empty journal.
class SkeletonAnimationTest : public ::testing::Test, public SkeletonFixture {
protected:
    // The hero halfway through Attack (the arm at -45), with the arm's scale set by hand: no
    // animation keys it, so none may touch it. nullptr when the scene did not build.
    SkeletonAnimation* attackingHalfway() {
        SkeletonAnimation* s = load(kAttackAndIdle);
        if (!s) return nullptr;
        s->play("Attack");
        tw.frames(15);
        // An EXPECT and not an ASSERT, because ASSERT macros return without a value and so do not
        // compile in a function that returns a pointer.
        EXPECT_NEAR(part("Arm").localRotation(), -45.0f, 1e-3f);
        part("Arm").setLocalScale({3, 3, 1});
        return s;
    }
};

TEST_F(SkeletonAnimationTest, OnceAnimationCompletesOnceAtItsEndAndHoldsItsLastFrame) {
    SkeletonAnimation* s = load(kAttackAndIdle);
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->play("Attack"));
    // 29 frames are 0.483 s, just short of the 0.5 s duration, so the next single frame is the one
    // that must complete it.
    tw.frames(29);
    EXPECT_EQ(count("complete:Attack"), 0);
    EXPECT_TRUE(s->isPlaying());

    tw.frame();
    EXPECT_EQ(journal, (Journal{"event:Attack/hit", "complete:Attack"})) << "no loopComplete for a single play";
    tw.frames(60);
    EXPECT_EQ(count("complete:Attack"), 1);
    EXPECT_FALSE(s->isPlaying());
    // Reaching the end leaves the name in place, whereas stop() empties it; isPlaying is what
    // tells a finished animation from a running one.
    EXPECT_EQ(s->currentAnimation(), "Attack");
    EXPECT_FLOAT_EQ(part("Arm").localRotation(), -90.0f);
}

TEST_F(SkeletonAnimationTest, PlayCountsLoopStopAndCompleteAsAsked) {
    struct Case {
        const char* animation;
        int playCount;
        int loops;  // loopComplete over 10 cycles' time
        int completes;
        int completeFrame;  // 0: never
    };
    // Both clips last 15 frames and differ only in the loop flag. A play count of 1 raises no
    // loopComplete, but a count of 3 raises it for the last cycle too, so three loops come with
    // one complete.
    const Case cases[] = {
        {"Once", -1, 0, 1, 15},                         // the default of a once-animation: once
        {"Loop", -1, 10, 0, 0},                         // the default of a looping one: for ever
        {"Loop", 1, 0, 1, 15},  {"Once", 3, 3, 1, 45},  // three cycles, one complete, then it stands still
        {"Loop", 3, 3, 1, 45},  {"Once", 0, 10, 0, 0},  // 0 loops for ever whatever the data says
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.animation) + " x " + std::to_string(c.playCount));
        // The rows share one fixture object, so the entries of the row before must go before this
        // one is counted.
        journal.clear();
        SkeletonAnimation* s = load(R"({
            "Once": {"duration": 0.25, "tracks": [{"part": "Arm", "property": "rotation", "keys": [[0, 0], [0.25, -90]]}]},
            "Loop": {"duration": 0.25, "loop": true,
                     "tracks": [{"part": "Arm", "property": "rotation", "keys": [[0, 0], [0.25, -90]]}]}})");
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->play(c.animation, c.playCount));
        int completeFrame = 0;
        // 150 frames are 2.5 s, ten cycles of 0.25 s, which is where the 10 loops of the endless
        // rows come from.
        for (int frame = 1; frame <= 150; ++frame) {
            tw.frame();
            // Keeps only the first frame at which the entry is present, since the count stays
            // above 0 from then on. Three cycles give 3 * 15 = 45.
            if (completeFrame == 0 && count(std::string("complete:") + c.animation) > 0) completeFrame = frame;
        }
        EXPECT_EQ(count(std::string("loop:") + c.animation), c.loops);
        EXPECT_EQ(count(std::string("complete:") + c.animation), c.completes);
        EXPECT_EQ(completeFrame, c.completeFrame);
        EXPECT_EQ(s->isPlaying(), c.completes == 0);
        if (c.completes > 0) {
            EXPECT_FLOAT_EQ(part("Arm").localRotation(), -90.0f) << "stops on its last frame";
            EXPECT_EQ(journal.back(), std::string("complete:") + c.animation) << "complete comes last";
        }
    }
}

TEST_F(SkeletonAnimationTest, LoopCompleteComesAtTheEndOfEveryCycle) {
    SkeletonAnimation* s = load(kAttackAndIdle);
    ASSERT_TRUE(s);
    s->play("Idle");
    std::vector<int> loopFrames;
    s->loopComplete.subscribe(
        [&](const std::string&) { loopFrames.push_back(static_cast<int>(engine::Time::frameCount())); });
    tw.frames(60);
    // The numbers are absolute frame counts, so they hold only because no frame runs before play.
    EXPECT_EQ(loopFrames, (std::vector<int>{15, 30, 45, 60}));
}

TEST_F(SkeletonAnimationTest, KeyedEventsFireEveryCycleInTimeOrder) {
    // The events are listed out of time order on purpose: the journal must follow their times, not
    // their places in the data.
    SkeletonAnimation* s = load(R"({"Walk": {"duration": 0.25, "loop": true,
        "events": [{"time": 0.25, "name": "stepR"}, {"time": 0, "name": "stepL"}, {"time": 0.1, "name": "lift"}]}})");
    ASSERT_TRUE(s);
    s->play("Walk");
    // Two cycles of 15 frames. Frame 30 both ends the second cycle and starts the third, which is
    // why the journal closes with a lone stepL after the second loop.
    tw.frames(30);
    // An event at 0 belongs to the start of each cycle, one at the duration to its end.
    EXPECT_EQ(journal,
              (Journal{"event:Walk/stepL", "event:Walk/lift", "event:Walk/stepR", "loop:Walk", "event:Walk/stepL",
                       "event:Walk/lift", "event:Walk/stepR", "loop:Walk", "event:Walk/stepL"}));
}

TEST_F(SkeletonAnimationTest, KeysInterpolateWithTheEasingOfTheKeyTheyMoveInto) {
    // The keys also cover the forms a value may take: one number for a scale sets x and y alike,
    // and a colour is either a hex string or an array with alpha.
    SkeletonAnimation* s = load(R"({"Wave": {"duration": 1, "tracks": [
        {"part": "Arm", "property": "rotation", "keys": [[0, 0], [0.5, -60, "outCubic"], [1, 0]]},
        {"part": "Body", "property": "position", "keys": [[0, [0, 0]], [1, [2, 4]]]},
        {"part": "Body", "property": "scale", "keys": [[0, 1], [1, 3]]},
        {"part": "Arm/Hand", "property": "color", "keys": [[0, "#000000"], [1, [1, 0.5, 0, 0.5]]]}]}})");
    ASSERT_TRUE(s);
    s->play("Wave");
    tw.frames(15);  // 0.25 s: halfway into the outCubic segment
    // Half of the segment's time eased by outCubic is 1 - (1 - 0.5)^3 = 0.875, so the arm is at
    // -52.5. The easing stands on the key at 0.5 and shapes the way into it.
    EXPECT_NEAR(part("Arm").localRotation(), -60.0f * 0.875f, 1e-3f);
    const Vec3 p = part("Body").localPosition();
    EXPECT_NEAR(p.x, 0.5f, 1e-4f);
    EXPECT_NEAR(p.y, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.z, 0.5f) << "a 2D track leaves z alone";
    // A quarter of the way from 1 to 3 is 1.5, and z keeps its 1 because a uniform scale key
    // drives only x and y.
    EXPECT_NEAR(part("Body").localScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(part("Body").localScale().y, 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(part("Body").localScale().z, 1.0f);
    // The hex colour has no alpha and counts as opaque, so a quarter of the way to 0.5 alpha is 1
    // - 0.5 * 0.25 = 0.875.
    const engine::Color tint = hand().color;
    EXPECT_NEAR(tint.r, 0.25f, 1e-4f);
    EXPECT_NEAR(tint.g, 0.125f, 1e-4f);
    EXPECT_NEAR(tint.a, 0.875f, 1e-4f);

    tw.frames(30);  // 0.75 s: halfway through the linear segment back
    // The last key names no easing, so the way back is linear: halfway from -60 to 0.
    EXPECT_NEAR(part("Arm").localRotation(), -30.0f, 1e-3f);
}

TEST_F(SkeletonAnimationTest, PartsReturnToRestWhereTheNewAnimationHasNoKeys) {
    SkeletonAnimation* s = attackingHalfway();
    ASSERT_TRUE(s);

    // No frame runs between this call and the check, so play itself must put the arm, which Idle
    // does not key, back to rest.
    s->play("Idle");
    EXPECT_FLOAT_EQ(part("Arm").localRotation(), 15.0f) << "its authored rotation";
    tw.frames(5);
    EXPECT_GT(part("Body").localPosition().y, 0.0f);

    s->play("Attack");
    // Attack has no Body track, so the position Idle moved returns to the authored one, z
    // included.
    EXPECT_EQ(part("Body").localPosition(), (Vec3{0, 1, 0.5f}));
    // The hand-set scale outlives both switches: only channels that some animation of the set keys
    // go back to rest.
    EXPECT_EQ(part("Arm").localScale(), (Vec3{3, 3, 1}));
}

TEST_F(SkeletonAnimationTest, FadeInBlendsFromTheCurrentPose) {
    // Each track has a single key and so holds one value, 0 or 2. Whatever y shows in between can
    // come only from the fade.
    SkeletonAnimation* s = load(R"({
        "Low": {"duration": 0.5, "loop": true, "tracks": [{"part": "Body", "property": "position", "keys": [[0, [0, 0]]]}]},
        "High": {"duration": 0.5, "loop": true, "tracks": [{"part": "Body", "property": "position", "keys": [[0, [0, 2]]]}]}})");
    ASSERT_TRUE(s);
    s->play("Low");
    tw.frame();
    ASSERT_FLOAT_EQ(part("Body").localPosition().y, 0.0f);

    ASSERT_TRUE(s->fadeIn("High", 0.5f));
    EXPECT_EQ(s->currentAnimation(), "High");
    EXPECT_FLOAT_EQ(part("Body").localPosition().y, 0.0f) << "a fade starts where the parts are";
    // 0.25 s of a 0.5 s fade is half the weight, so y is halfway from 0 to 2.
    tw.frames(15);
    EXPECT_NEAR(part("Body").localPosition().y, 1.0f, 1e-3f);
    tw.frames(15);
    EXPECT_FLOAT_EQ(part("Body").localPosition().y, 2.0f);

    s->play("Low");
    EXPECT_FLOAT_EQ(part("Body").localPosition().y, 0.0f) << "play does not fade";
}

// What the animation faded into does not key goes back to rest over the fade; what no animation
// keys stays as it was set.
TEST_F(SkeletonAnimationTest, AFadeTakesBackToRestWhatTheNewAnimationDoesNotKey) {
    SkeletonAnimation* s = attackingHalfway();
    ASSERT_TRUE(s);

    ASSERT_TRUE(s->fadeIn("Idle", 0.5f));
    EXPECT_NEAR(part("Arm").localRotation(), -45.0f, 1e-3f);
    // The arm has 60 degrees to go, so 40 % gives -45 + 0.4 * 60 = -21. Idle keeps running under
    // the fade: at 0.2 s its own y is 0.8, and the body stands at 1 + 0.4 * (0.8 - 1) = 0.92.
    tw.frames(12);  // 0.2 s: 40 % of the way
    EXPECT_NEAR(part("Arm").localRotation(), -21.0f, 1e-2f) << "from -45 towards its rest, 15";
    EXPECT_NEAR(part("Body").localPosition().y, 0.92f, 1e-2f) << "from its rest, 1, towards Idle's 0.8";
    // 31 frames in all, one past the 30 of the fade, so the arm must now be exactly at rest.
    tw.frames(19);
    EXPECT_FLOAT_EQ(part("Arm").localRotation(), 15.0f);
    EXPECT_EQ(part("Arm").localScale(), (Vec3{3, 3, 1}));
    EXPECT_EQ(s->currentAnimation(), "Idle");
}

// Skeletons playing one clip (shared by their sets) at one time take its values, each over its
// own rest: here a 2D track on a channel another animation keys in 3D keeps each part's own z.
TEST_F(SkeletonAnimationTest, SkeletonsPlayingOneClipAtOneTimeKeepTheirOwnRestPoses) {
    // Built without load(), because two skeletons are needed; their Body parts differ only in z,
    // 0.5 against 2.
    ASSERT_TRUE(tw.loadSceneJson(R"({"entities": [
        {"name": "Hero", "components": [{"type": "SkeletonAnimation"}], "children": [{"name": "Body", "position": [0, 1, 0.5]}]},
        {"name": "Twin", "components": [{"type": "SkeletonAnimation"}], "children": [{"name": "Body", "position": [0, 1, 2]}]}]})"));
    engine::AnimationSet set;
    // parse returns an empty string on success and otherwise the problem, so a failure prints its
    // reason.
    ASSERT_EQ(engine::AnimationSet::parse(nlohmann::json::parse(R"({
        "Deep": {"duration": 0.5, "tracks": [{"part": "Body", "property": "position", "keys": [[0, [0, 0, 9]]]}]},
        "Flat": {"duration": 0.5, "tracks": [{"part": "Body", "property": "position", "keys": [[0, [0, 0]], [0.5, [4, 2]]]}]}})"),
                                          set),
              "");
    engine::Entity* first = tw.world().activeScene().findRoot("Hero");
    engine::Entity* second = tw.world().activeScene().findRoot("Twin");
    ASSERT_TRUE(first && second);
    SkeletonAnimation* a = first->getComponent<SkeletonAnimation>();
    SkeletonAnimation* b = second->getComponent<SkeletonAnimation>();
    a->setAnimations(set);
    b->setAnimations(set);
    const engine::Entity& bodyA = *first->findChild("Body");
    const engine::Entity& bodyB = *second->findChild("Body");

    a->play("Flat");
    tw.frames(3);
    b->play("Flat");  // three frames later: the twin asks for times the hero asked before
    tw.frames(12);
    // The hero is 15 frames into the clip's 30 and the twin 12, so x is 2 and 1.6: sharing a clip
    // must not share the play position.
    EXPECT_NEAR(bodyA.localPosition().x, 4.0f * 15 / 30, 1e-4f);
    EXPECT_NEAR(bodyB.localPosition().x, 4.0f * 12 / 30, 1e-4f);
    EXPECT_FLOAT_EQ(bodyA.localPosition().z, 0.5f);
    EXPECT_FLOAT_EQ(bodyB.localPosition().z, 2.0f);

    // Deep writes z = 9 to both bodies. Flat keys no z, so going back to it must restore each
    // body's own rest instead of leaving the 9.
    a->play("Deep");
    b->play("Deep");
    EXPECT_FLOAT_EQ(bodyA.localPosition().z, 9.0f);
    a->play("Flat");
    b->play("Flat");
    tw.frames(10);
    EXPECT_EQ(bodyA.localPosition().xy(), bodyB.localPosition().xy());
    EXPECT_NEAR(bodyA.localPosition().y, 2.0f * 10 / 30, 1e-4f);
    EXPECT_FLOAT_EQ(bodyA.localPosition().z, 0.5f);
    EXPECT_FLOAT_EQ(bodyB.localPosition().z, 2.0f);
}

TEST_F(SkeletonAnimationTest, CompleteHandlerMayChainAnotherAnimation) {
    SkeletonAnimation* s = load(kAttackAndIdle);
    ASSERT_TRUE(s);
    // play is called from inside the complete signal, while the skeleton is still handling the end
    // of Attack. Nothing done after the handler may overwrite the new animation's state or pose.
    s->complete.subscribe([s](const std::string& name) {
        if (name == "Attack") s->play("Idle");
    });
    s->play("Attack");
    tw.frames(30);
    EXPECT_EQ(s->currentAnimation(), "Idle");
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(part("Arm").localRotation(), 15.0f) << "Idle's pose is applied at once";
    EXPECT_EQ(part("Body").localPosition(), (Vec3{0, 0, 0.5f}));
    // Idle's first cycle takes a full 15 frames from the switch, so exactly one loop is
    // journalled.
    tw.frames(15);
    EXPECT_EQ(journal, (Journal{"event:Attack/hit", "complete:Attack", "loop:Idle"}));
}

TEST_F(SkeletonAnimationTest, CompleteHandlerMayReplayTheSameAnimation) {
    SkeletonAnimation* s = load(kAttackAndIdle);
    ASSERT_TRUE(s);
    std::vector<int> completeFrames;
    s->complete.subscribe([&](const std::string& name) {
        completeFrames.push_back(static_cast<int>(engine::Time::frameCount()));
        // The size is read after the push, so the first two completions replay and the third does
        // not. Without this limit the animation would go on through all 120 frames.
        if (completeFrames.size() < 3) s->play(name);
    });
    s->play("Attack");
    tw.frames(120);
    // Each replay lasts exactly 30 frames, so no frame is lost or gained at the hand-over.
    EXPECT_EQ(completeFrames, (std::vector<int>{30, 60, 90}));
    EXPECT_EQ(count("event:Attack/hit"), 3);
}

TEST_F(SkeletonAnimationTest, PlayingTheSameAnimationAgainRestartsIt) {
    SkeletonAnimation* s = load(kAttackAndIdle);
    ASSERT_TRUE(s);
    s->play("Attack");
    tw.frames(20);
    // Restarts at frame 20 of 30. Had the old run gone on, it would complete 10 frames later; the
    // 29 frames below show that the full length is played again.
    s->play("Attack");
    EXPECT_DOUBLE_EQ(s->time(), 0.0);
    EXPECT_FLOAT_EQ(part("Arm").localRotation(), 0.0f);
    tw.frames(29);
    EXPECT_EQ(count("complete:Attack"), 0);
    tw.frame();
    EXPECT_EQ(count("complete:Attack"), 1);
}

TEST_F(SkeletonAnimationTest, CyclesShorterThanAFrameAreAllCounted) {
    SkeletonAnimation* s = load(R"({"Blink": {"duration": 0.005, "loop": true}})");
    ASSERT_TRUE(s);
    s->play("Blink");
    // 0.0167 s divided by 0.005 s is 3.33, so the frame must raise three loops and carry the
    // remainder.
    tw.frame();  // 1/60 s holds three whole cycles
    EXPECT_EQ(count("loop:Blink"), 3);

    journal.clear();
    // The second cycle ends at 0.01 s, inside the frame. The third cycle that would still fit must
    // not be counted, and complete follows the last loop.
    s->play("Blink", 2);
    tw.frame();
    EXPECT_EQ(journal, (Journal{"loop:Blink", "loop:Blink", "complete:Blink"}));
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SkeletonAnimationTest, PausedGameHoldsAnimationsAndTimeScaleSpeedsThemUp) {
    SkeletonAnimation* s = load(kAttackAndIdle);
    ASSERT_TRUE(s);
    s->play("Attack");
    // The game's time scale is global and the skeleton's own comes on top of it: at 0 the frames
    // still run, but the animation's clock stays at 0.
    engine::Time::setTimeScale(0.0f);
    tw.frames(60);
    EXPECT_DOUBLE_EQ(s->time(), 0.0);
    EXPECT_EQ(count("complete:Attack"), 0);

    engine::Time::setTimeScale(1.0f);
    s->timeScale = 2.0f;
    // At double speed 15 frames cover 15 / 60 * 2 = 0.5 s, all of Attack.
    tw.frames(15);
    EXPECT_EQ(count("complete:Attack"), 1);
}

TEST_F(SkeletonAnimationTest, StopHoldsThePoseWithoutComplete) {
    SkeletonAnimation* s = load(kAttackAndIdle);
    ASSERT_TRUE(s);
    s->play("Attack");
    tw.frames(10);
    // Read before stop(), so the check shows that stopping neither moves the arm on nor sends it
    // back to its rest of 15.
    const float rotation = part("Arm").localRotation();
    s->stop();
    tw.frames(60);
    EXPECT_EQ(count("complete:Attack"), 0);
    EXPECT_FLOAT_EQ(part("Arm").localRotation(), rotation);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->currentAnimation(), "");
    EXPECT_EQ(s->lastAnimation(), "Attack");
}

TEST_F(SkeletonAnimationTest, DefaultAnimationPlaysFromCreation) {
    SkeletonAnimation* s = load(kAttackAndIdle, "Idle");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->currentAnimation(), "Idle");
    EXPECT_TRUE(s->hasAnimation("Attack"));
    EXPECT_FALSE(s->hasAnimation("Jump"));
    // The journal is attached only after the scene has built and Idle may have started, but the
    // first loop is raised at frame 15, in time to be written.
    tw.frames(15);
    EXPECT_EQ(journal, (Journal{"loop:Idle"}));
}

TEST_F(SkeletonAnimationTest, PlayBeforeTheEntityIsFirstActiveTakesEffectOnActivation) {
    auto& late = tw.world().createEntity("Late");
    // Deactivated before the component is added, so the play request below reaches a skeleton that
    // has not yet been active.
    late.setActive(false);
    tw.world().createEntity("Arm", &late).setLocalRotation(15.0f);
    auto& s = late.addComponent<SkeletonAnimation>();
    s.defaultAnimation = "Idle";
    engine::AnimationSet set;
    ASSERT_EQ(engine::AnimationSet::parse(nlohmann::json::parse(kAttackAndIdle), set), "");
    s.animations = set;
    // Accepted while inactive, which needs the animations to be assigned first: the name is looked
    // up at once.
    ASSERT_TRUE(s.play("Attack"));

    late.setActive(true);
    EXPECT_EQ(s.currentAnimation(), "Attack") << "the request wins over the default";
    // Attack's first key is applied on activation, before any frame. The arm then needs the usual
    // 15 frames to reach -45, so the clock starts at activation and not at the request.
    EXPECT_FLOAT_EQ(late.findChild("Arm")->localRotation(), 0.0f);
    tw.frames(15);
    EXPECT_NEAR(late.findChild("Arm")->localRotation(), -45.0f, 1e-3f);
}

TEST_F(SkeletonAnimationTest, UnknownAnimationIsAWarningAndChangesNothing) {
    SkeletonAnimation* s = load(kAttackAndIdle, "Idle");
    ASSERT_TRUE(s);
    // Opened after load, so it holds only what the two refused calls say, one identical warning
    // each.
    engine::LogCapture log;
    EXPECT_FALSE(s->play("Jump"));
    EXPECT_FALSE(s->fadeIn("Jump", 0.2f));
    EXPECT_EQ(log.count(LogLevel::Warning, "Test.json: entity 'Hero': SkeletonAnimation: no animation \"Jump\""), 2);
    EXPECT_EQ(s->currentAnimation(), "Idle");
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(SkeletonAnimationTest, HandlerMayDestroyTheAnimatedEntity) {
    SkeletonAnimation* s = load(kAttackAndIdle);
    ASSERT_TRUE(s);
    // Destroys the entity whose component is raising this very signal, so the skeleton must cope
    // with its owner going away during its own update.
    s->complete.subscribe([this](const std::string&) { hero->destroy(); });
    s->play("Attack");
    // Frame 30 completes Attack and destroys the hero; one more frame checks that the world runs
    // on without it. From here s must not be used, only the reference, which reads as empty.
    tw.frames(31);
    EXPECT_TRUE(hero.empty());
    EXPECT_EQ(count("complete:Attack"), 1);
}

}  // namespace
