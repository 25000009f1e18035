/*
 * Tests tweens by running a TestWorld frame by frame and reading the entity's transform, or a
 * captured variable, at chosen frames. With 60 frames a second each duration becomes a frame
 * count, so the tests can look at the middle, at the last frame before the end and at the end
 * itself. A tween starts from a static Tween call, is adjusted through the handle it returns and
 * moves only when a frame runs. The tests cover what happens when tweens overlap, wait, are
 * cancelled, lose their entity or run while the game is paused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::LogLevel;
using engine::Tween;
using engine::TweenHandle;
using engine::Vec3;
using testing_support::TestWorld;

namespace {

// At the tests' 60 frames a second, a 1 s tween takes 60 frames.
class TweenTest : public ::testing::Test {
protected:
    Entity& make(const std::string& name, Entity* parent = nullptr) { return tw.world().createEntity(name, parent); }

    TestWorld tw;
};

TEST_F(TweenTest, EachKindReachesItsTargetExactlyAtItsDuration) {
    struct Case {
        const char* name;
        std::function<TweenHandle(Entity&)> start;
        std::function<Vec3(const Entity&)> read;
        Vec3 target;
    };
    // Halfway, moveTo goes from world (11, 1) to (3, 4) and stands at (7, 2.5), the 11 being the
    // parent's 10 plus the local 1. moveLocalTo ignores the parent and passes (-0.5, 4). The
    // rotation passes 180 and is read back as 270 at the end.
    const Case cases[] = {
        {"moveTo (world)",
         [](Entity& e) {
             return Tween::moveTo(e, {3, 4, 1}, 1.0f);
         },
         [](const Entity& e) { return e.position(); },
         {3, 4, 1}},
        {"moveLocalTo",
         [](Entity& e) {
             return Tween::moveLocalTo(e, {-2, 7, 0}, 1.0f);
         },
         [](const Entity& e) { return e.localPosition(); },
         {-2, 7, 0}},
        {"scaleTo",
         [](Entity& e) {
             return Tween::scaleTo(e, {2, 0.5f, 1}, 1.0f);
         },
         [](const Entity& e) { return e.localScale(); },
         {2, 0.5f, 1}},
        {"rotateTo",
         [](Entity& e) { return Tween::rotateTo(e, 270.0f, 1.0f); },
         [](const Entity& e) {
             return Vec3{e.localRotation(), 0, 0};
         },
         {270, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity& parent = make("Parent");
        parent.setLocalPosition({10, 0, 0});  // world and local differ
        Entity& e = make("E", &parent);
        e.setLocalPosition({1, 1, 0});
        e.setLocalRotation(90.0f);
        int completed = 0;
        TweenHandle h = c.start(e).setOnComplete([&] { ++completed; });
        const Vec3 before = c.read(e);

        tw.frames(30);
        const Vec3 half = c.read(e);
        EXPECT_NEAR(half.x, (before.x + c.target.x) / 2, 1e-3f);
        EXPECT_NEAR(half.y, (before.y + c.target.y) / 2, 1e-3f);
        // 59 of 60 frames: one frame early the tween must still be running, short of its target
        // and without having called back.
        tw.frames(29);
        EXPECT_TRUE(h.isRunning());
        EXPECT_NE(c.read(e), c.target);
        EXPECT_EQ(completed, 0);

        tw.frame();
        if (std::string(c.name) == "moveTo (world)") {
            // The world position goes through the parent's transform and back.
            EXPECT_NEAR(c.read(e).x, c.target.x, 1e-5f);
            EXPECT_NEAR(c.read(e).y, c.target.y, 1e-5f);
        } else {
            // Compared exactly, so the last frame must set the target itself and not a value
            // interpolated close to it.
            EXPECT_EQ(c.read(e), c.target);
        }
        EXPECT_FALSE(h.isRunning());
        EXPECT_EQ(completed, 1);
        // Frames beyond the end must not call the completion again.
        tw.frames(10);
        EXPECT_EQ(completed, 1);
        parent.destroy();
        // The destruction takes effect with a frame, so the next case starts after this Parent is
        // gone.
        tw.frame();
    }
}

TEST_F(TweenTest, EasingShapesTheProgress) {
    Entity& e = make("E");
    Tween::scaleTo(e, {3, 3, 1}, 1.0f).setEase("inCubic");
    tw.frames(30);
    // Half the time gives inCubic 0.125 of the way from 1 to 3, so 1.25.
    EXPECT_NEAR(e.localScale().x, 1.0f + 2.0f * 0.125f, 1e-3f);

    engine::LogCapture log;
    Entity& f = make("F");
    Tween::moveLocalTo(f, {10, 0, 0}, 1.0f).setEase("wobble");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Unknown easing \"wobble\": using linear"));
    tw.frames(30);
    // With the unknown name the tween still runs, linearly: half of 10 after half the time.
    EXPECT_NEAR(f.localPosition().x, 5.0f, 1e-3f);
}

TEST_F(TweenTest, DelayHoldsTheTweenAndItTakesItsStartValueWhenItStarts) {
    Entity& e = make("E");
    Tween::scaleTo(e, {2, 2, 1}, 0.5f);
    // Read at creation, the start value would be 1 and this tween would stand still at 1. Read
    // when the delay ends, it is 2, and 15 of 30 frames later the scale is 1.5.
    Tween::scaleTo(e, {1, 1, 1}, 0.5f).setDelay(0.5f);
    tw.frames(30);
    EXPECT_EQ(e.localScale(), (Vec3{2, 2, 1})) << "the first one has ended, the second not begun";
    tw.frames(15);
    EXPECT_NEAR(e.localScale().x, 1.5f, 1e-3f) << "the second goes down from 2, where the first ended";
    tw.frames(15);
    EXPECT_EQ(e.localScale(), (Vec3{1, 1, 1}));

    // Made in the other order, the chain composes all the same.
    Entity& f = make("F");
    // The delayed tween is made first, while x is still 0. After 45 frames x is 2, halfway from 4
    // back to 0, which again needs the start value to be read late.
    Tween::moveLocalTo(f, {0, 0, 0}, 0.5f).setDelay(0.5f);
    Tween::moveLocalTo(f, {4, 0, 0}, 0.5f);
    tw.frames(45);
    EXPECT_NEAR(f.localPosition().x, 2.0f, 1e-3f);
    tw.frames(15);
    EXPECT_EQ(f.localPosition(), (Vec3{0, 0, 0}));
}

TEST_F(TweenTest, OnCompleteMayStartTheNextTween) {
    Entity& e = make("E");
    // Starts a tween from inside another one's completion, so the tween system must cope with its
    // set of tweens growing while it is calling back.
    Tween::rotateTo(e, 90.0f, 0.5f).setOnComplete([&e] { Tween::rotateTo(e, 0.0f, 0.5f); });
    tw.frames(30);
    EXPECT_EQ(e.localRotation(), 90.0f);
    tw.frames(15);
    // A frame turns the entity by 3 degrees, so the tolerance of 0.5 catches a start that is one
    // frame off: the new tween takes its first step in the frame after the callback.
    EXPECT_NEAR(e.localRotation(), 45.0f, 0.5f);
    tw.frames(16);
    EXPECT_EQ(e.localRotation(), 0.0f);
    EXPECT_FALSE(Tween::isTweening(e));
}

TEST_F(TweenTest, LatestStartedTweenOfAPropertyWinsWhileItRuns) {
    Entity& e = make("E");
    Tween::moveLocalTo(e, {10, 0, 0}, 2.0f);
    tw.frames(30);
    Tween::moveLocalTo(e, {-1, 0, 0}, 0.5f);
    tw.frames(30);
    EXPECT_EQ(e.localPosition().x, -1.0f);
    tw.frame();
    // The older tween kept its own time while it was overruled. At frame 61 of 120 it writes 10 *
    // 61 / 120, about 5.08, and does not carry on from -1.
    EXPECT_NEAR(e.localPosition().x, 10.0f * 61.0f / 120.0f, 1e-3f) << "the older one still runs and writes again";
    tw.frames(59);
    EXPECT_EQ(e.localPosition().x, 10.0f);

    // Two delays that run out in the same frame start in the order they run out.
    Entity& g = make("G");
    // Both delays end within frame 31, between 0.5 s and 0.517 s. The one of 0.501 s starts first
    // and the one of 0.505 s after it, so the latter wins with 3 although it was made first.
    Tween::scaleTo(g, {3, 3, 1}, 1.0f).setDelay(0.505f);
    Tween::scaleTo(g, {2, 2, 1}, 1.0f).setDelay(0.501f);
    tw.frames(120);
    EXPECT_EQ(g.localScale(), (Vec3{3, 3, 1}));
}

TEST_F(TweenTest, PunchSpringsOutAndSettlesExactlyOnTheStartValue) {
    Entity& e = make("E");
    e.setLocalScale({1.2f, 0.8f, 1.0f});
    TweenHandle h = Tween::punchScale(e, {0.5f, 0.5f, 0.0f}, 1.0f);
    std::vector<float> xs;
    for (int i = 0; i < 60; ++i) {
        tw.frame();
        xs.push_back(e.localScale().x);
    }
    // The full punch would reach 1.2 + 0.5 = 1.7; the first ten frames must get past 1.6.
    EXPECT_GT(*std::max_element(xs.begin(), xs.begin() + 10), 1.2f + 0.4f) << "springs toward scale + punch";
    EXPECT_LT(*std::min_element(xs.begin(), xs.end()), 1.2f) << "and swings back past the start";
    float lateSwing = 0.0f;
    // Indexes 48 to 58 are the frames just before the end. The last one, 59, is left out because
    // it lands exactly on the start value and would prove nothing about the fading.
    for (std::size_t i = 48; i < 59; ++i) lateSwing = std::max(lateSwing, std::abs(xs[i] - 1.2f));
    EXPECT_LT(lateSwing, 0.1f) << "the swing dies away";
    EXPECT_EQ(e.localScale(), (Vec3{1.2f, 0.8f, 1.0f}));
    EXPECT_FALSE(h.isRunning());

    Entity& f = make("F");
    f.setLocalPosition({2, 3, 0});
    Tween::punchPosition(f, {0, 1, 0}, 0.5f, 4, 0.0f);
    // Starts at the rest height of 3, so any dip below it lowers the value and fails the check.
    float lowest = 3.0f;
    for (int i = 0; i < 30; ++i) {
        tw.frame();
        lowest = std::min(lowest, f.localPosition().y);
    }
    EXPECT_GE(lowest, 3.0f) << "elasticity 0 never goes below the start";
    EXPECT_EQ(f.localPosition(), (Vec3{2, 3, 0}));
}

TEST_F(TweenTest, CancelOfAnEntityStopsEveryTweenOfItWhereItIs) {
    Entity& e = make("E");
    Entity& other = make("Other");
    int completed = 0;
    float lastValue = 0.0f;
    // Four ways to belong to the entity: two tweens that are running, one still waiting for its
    // delay, and a plain value tween tied to it only through setOwner().
    std::vector<TweenHandle> handles{
        Tween::moveLocalTo(e, {5, 0, 0}, 1.0f).setOnComplete([&] { ++completed; }),
        Tween::scaleTo(e, {2, 2, 1}, 1.0f).setOnComplete([&] { ++completed; }),
        Tween::rotateTo(e, 90.0f, 1.0f).setDelay(0.5f).setOnComplete([&] { ++completed; }),
        Tween::value(0.0f, 1.0f, 1.0f, [&](float v) { lastValue = v; }).setOwner(e),
    };
    TweenHandle survivor = Tween::moveLocalTo(other, {1, 0, 0}, 1.0f);
    tw.frames(15);
    EXPECT_TRUE(Tween::isTweening(e));
    Tween::cancel(e);
    // Taken right after the cancel, a quarter of the way in; the 60 frames that follow are enough
    // for the running tweens to finish and for the delayed one to start, had they survived.
    const Vec3 position = e.localPosition();
    const Vec3 scale = e.localScale();
    const float value = lastValue;
    tw.frames(60);
    EXPECT_EQ(e.localPosition(), position);
    EXPECT_EQ(e.localScale(), scale);
    EXPECT_EQ(e.localRotation(), 0.0f) << "the delayed one never started";
    EXPECT_EQ(lastValue, value);
    EXPECT_EQ(completed, 0);
    for (const TweenHandle& h : handles) EXPECT_FALSE(h.isRunning());
    EXPECT_FALSE(Tween::isTweening(e));
    EXPECT_EQ(other.localPosition(), (Vec3{1, 0, 0})) << "another entity's tween is not touched";
}

TEST_F(TweenTest, HandleCancelStopsOnlyItsTween) {
    Entity& e = make("E");
    TweenHandle move = Tween::moveLocalTo(e, {5, 0, 0}, 0.5f);
    TweenHandle scale = Tween::scaleTo(e, {2, 2, 1}, 0.5f);
    tw.frames(10);
    move.cancel();
    tw.frames(30);
    // Cancelled after 10 of 30 frames, the move stays at about 1.67, while the scale goes on to
    // its target.
    EXPECT_LT(e.localPosition().x, 5.0f);
    EXPECT_EQ(e.localScale(), (Vec3{2, 2, 1}));
    EXPECT_FALSE(move.isRunning());
    move.setEase("outBounce").setDelay(1.0f);  // on an ended tween: nothing happens
}

TEST_F(TweenTest, TweenOfADestroyedEntityEndsQuietly) {
    engine::LogCapture log;
    Entity& e = make("E");
    int completed = 0;
    TweenHandle h = Tween::moveTo(e, {5, 0, 0}, 1.0f).setOnComplete([&] { ++completed; });
    // Its delay would end at frame 30, after the entity has died at frame 10, so it must not start
    // on something that is gone.
    TweenHandle delayed = Tween::punchScale(e, {1, 1, 0}, 1.0f).setDelay(0.5f);
    TweenHandle owned;
    tw.frames(10);
    // The entity lives to the end of the frame its destruction is asked in; never after.
    owned = Tween::value(0.0f, 1.0f, 1.0f, [target = engine::Ref<Entity>(e)](float) {
                EXPECT_FALSE(target.empty()) << "reached a dead owner";
            }).setOwner(e);
    e.destroy();
    tw.frames(90);
    EXPECT_FALSE(h.isRunning());
    EXPECT_FALSE(delayed.isRunning());
    EXPECT_FALSE(owned.isRunning());
    EXPECT_EQ(completed, 0);
    // The text after the check is built only if the check fails, so front() is not called on an
    // empty list.
    EXPECT_EQ(log.lines().size(), 0u) << log.lines().front().text;

    // Starting a tween on an empty reference is allowed and gives a handle that is already at its
    // end.
    TweenHandle none = Tween::scaleTo(engine::Ref<Entity>(), {2, 2, 1}, 1.0f);
    EXPECT_FALSE(none.isRunning());
}

TEST_F(TweenTest, IgnoreTimeScaleTweenRunsWhileTheGameIsPaused) {
    Entity& ui = make("UI");
    Entity& world = make("World");
    TweenHandle panel = Tween::scaleTo(ui, {2, 2, 1}, 0.5f).setIgnoreTimeScale(true);
    TweenHandle game = Tween::scaleTo(world, {2, 2, 1}, 0.5f);
    // Set after the delay, yet it applies to the delay too: 0.25 s and 0.5 s make 45 frames,
    // exactly the number run below while game time stands still.
    TweenHandle delayed = Tween::rotateTo(ui, 90.0f, 0.5f).setDelay(0.25f).setIgnoreTimeScale();
    engine::Time::setTimeScale(0.0f);
    tw.frames(45);
    EXPECT_EQ(ui.localScale(), (Vec3{2, 2, 1}));
    EXPECT_FALSE(panel.isRunning());
    EXPECT_EQ(ui.localRotation(), 90.0f) << "its delay runs on real time too";
    EXPECT_EQ(world.localScale(), (Vec3{1, 1, 1}));
    EXPECT_TRUE(game.isRunning());

    engine::Time::setTimeScale(1.0f);
    // The paused tween made no progress at all and needs its full 30 frames from here.
    tw.frames(30);
    EXPECT_EQ(world.localScale(), (Vec3{2, 2, 1}));
}

TEST_F(TweenTest, SeventySecondTweenRunsItsFullLength) {
    // tweeny keeps durations in 16-bit milliseconds: 70 s would wrap to 4.464 s.
    Entity& e = make("E");
    // Starts outside the tween's range of 0 to 70, so a callback that never ran cannot pass for a
    // value.
    float value = -1.0f;
    TweenHandle v = Tween::value(0.0f, 70.0f, 70.0f, [&](float x) { value = x; });
    TweenHandle move = Tween::moveLocalTo(e, {70, 0, 0}, 70.0f);
    // Half of 70 * 60 = 4200 frames. A tween cut to 4.464 s would have ended by frame 268 and
    // would stand at 70 here.
    tw.frames(2100);
    EXPECT_NEAR(value, 35.0f, 1e-2f);
    EXPECT_NEAR(e.localPosition().x, 35.0f, 1e-2f);
    // Frame 4199, one before the end.
    tw.frames(2099);
    EXPECT_TRUE(v.isRunning());
    EXPECT_LT(value, 70.0f);
    tw.frame();
    EXPECT_EQ(value, 70.0f);
    EXPECT_EQ(e.localPosition().x, 70.0f);
    EXPECT_FALSE(v.isRunning());
    EXPECT_FALSE(move.isRunning());
}

TEST_F(TweenTest, ValueTweensOfVectorsAndColours) {
    Vec3 vec;
    engine::Color color;
    // Value tweens have no entity here and write to local variables by reference, so those must
    // outlive the tween; both end within the test's 30 frames.
    Tween::value(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 0.5f, [&](Vec3 x) { vec = x; });
    Tween::value(engine::Color::black(), engine::Color::white().withAlpha(0.0f), 0.5f,
                 [&](engine::Color c) { color = c; });
    tw.frames(15);
    EXPECT_NEAR(vec.y, 2.0f, 1e-3f);
    EXPECT_NEAR(color.r, 0.5f, 1e-3f);
    // Alpha goes from 1 down to 0 while the colours go up, so it is blended as a channel like the
    // others.
    EXPECT_NEAR(color.a, 0.5f, 1e-3f);
    tw.frames(15);
    EXPECT_EQ(vec, (Vec3{2, 4, 6}));
    EXPECT_EQ(color, engine::Color::white().withAlpha(0.0f));
}

TEST_F(TweenTest, ZeroLengthTweenLandsOnItsFirstFrame) {
    Entity& e = make("E");
    int completed = 0;
    // The completion is attached to a handle that already exists, so even a tween of no length
    // must wait for the frame; if it finished at creation, the callback would come too late.
    Tween::scaleTo(e, {3, 3, 3}, 0.0f).setOnComplete([&] { ++completed; });
    EXPECT_EQ(e.localScale(), (Vec3{1, 1, 1})) << "nothing moves before the tween system runs";
    tw.frame();
    EXPECT_EQ(e.localScale(), (Vec3{3, 3, 3}));
    EXPECT_EQ(completed, 1);
}

}  // namespace
