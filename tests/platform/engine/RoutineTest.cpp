/*
 * Drives coroutines owned by a component and checks in which frame each wait ends. Runner's
 * coroutines and its onFrame write to one log with the frame number attached, so a line such as
 * step1@1 shows both order and frame. A coroutine handed to startRoutine runs up to its first wait
 * there and is resumed by the frames that TestWorld runs. The last test counts resumptions
 * instead, to see when routines end.
 */
#include <gtest/gtest.h>

#include "platform/engine/Entity.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"

using engine::Routine;
using testing_support::TestWorld;

namespace {

class Runner final : public engine::Component {
    ENGINE_COMPONENT(Runner, engine::Component)
public:
    std::vector<std::string> log;
    bool gate = false;

    Routine counting(int frames) {
        for (int i = 0; i < frames; ++i) {
            log.push_back("step" + std::to_string(i) + "@" + std::to_string(engine::Time::frameCount()));
            co_await engine::nextFrame();
        }
        log.push_back("done@" + std::to_string(engine::Time::frameCount()));
    }
    Routine gated() {
        // The predicate reads gate through this when it is checked, so a test can open it from
        // outside between frames.
        co_await engine::waitUntil([this] { return gate; });
        log.push_back("gate@" + std::to_string(engine::Time::frameCount()));
    }
    Routine child(bool waits) {
        log.push_back("child");
        if (waits) co_await engine::nextFrame();
        log.push_back("child end@" + std::to_string(engine::Time::frameCount()));
    }
    Routine parent(bool childWaits) {
        co_await engine::waitFor(child(childWaits));
        log.push_back("parent@" + std::to_string(engine::Time::frameCount()));
    }
    Routine timed() {
        co_await engine::waitSeconds(0.5f);
        log.push_back("timed@" + std::to_string(engine::Time::frameCount()));
    }
    // The coroutine keeps just the pointer, so the int must live as long as the routine runs.
    Routine forever(int* counter) {
        for (;;) {
            ++*counter;
            co_await engine::nextFrame();
        }
    }

protected:
    void onFrame() override { log.push_back("frame@" + std::to_string(engine::Time::frameCount())); }
};

TEST(RoutineTest, RunsAtOnceToItsFirstWaitThenOncePerFrameAfterOnFrame) {
    TestWorld tw;
    auto& r = tw.world().createEntity("R").addComponent<Runner>();
    r.startRoutine(r.counting(2));
    EXPECT_EQ(r.log, (std::vector<std::string>{"step0@0"}));
    tw.frames(3);
    EXPECT_EQ(r.log, (std::vector<std::string>{"step0@0", "frame@1", "step1@1", "frame@2", "done@2", "frame@3"}));
    EXPECT_FALSE(r.hasRoutines());
}

TEST(RoutineTest, WaitUntilResumesOnTheFrameThePredicateHolds) {
    TestWorld tw;
    auto& r = tw.world().createEntity("R").addComponent<Runner>();
    r.startRoutine(r.gated());
    tw.frames(2);
    // Opened after frame 2, so frame 3 is the first to find the predicate true.
    r.gate = true;
    tw.frame();
    tw.frame();
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "gate@3"), 1);
}

TEST(RoutineTest, WaitForRunsTheChildAndResumesWhenItEnds) {
    TestWorld tw;
    auto& r = tw.world().createEntity("R").addComponent<Runner>();
    r.startRoutine(r.parent(false));
    EXPECT_EQ(r.log, (std::vector<std::string>{"child", "child end@0", "parent@0"})) << "same frame, no wait";
    r.log.clear();
    r.startRoutine(r.parent(true));
    // The child ends after onFrame in frame 1, and the parent goes on in that same frame instead
    // of waiting for the next.
    tw.frame();
    EXPECT_EQ(r.log, (std::vector<std::string>{"child", "frame@1", "child end@1", "parent@1"}));
}

TEST(RoutineTest, WaitSecondsCountsScaledTimeAndStandsStillWhilePaused) {
    TestWorld tw;
    auto& r = tw.world().createEntity("R").addComponent<Runner>();
    r.log.reserve(100);
    r.startRoutine(r.timed());
    engine::Time::setTimeScale(0.0f);
    // Frames 1 to 60 pass with scaled time at a standstill, though frameCount goes on. The 0.5 s
    // then take five frames of 0.1 s, which gives frame 65.
    tw.frames(60, 0.1f);
    EXPECT_TRUE(std::none_of(r.log.begin(), r.log.end(), [](auto& l) { return l.rfind("timed", 0) == 0; }));
    engine::Time::setTimeScale(1.0f);
    tw.frames(5, 0.1f);
    EXPECT_NE(std::find(r.log.begin(), r.log.end(), "timed@65"), r.log.end());
}

TEST(RoutineTest, RoutinesEndWithTheirOwnerAndWhenItsEntityDeactivates) {
    TestWorld tw;
    int a = 0, b = 0;
    engine::Entity& e1 = tw.world().createEntity("A");
    auto& r1 = e1.addComponent<Runner>();
    r1.startRoutine(r1.forever(&a));
    engine::Entity& e2 = tw.world().createEntity("B");
    auto& r2 = e2.addComponent<Runner>();
    r2.startRoutine(r2.forever(&b));
    tw.frames(2);
    EXPECT_EQ(a, 3);
    // Both counters stand at 3: one run at the start and one for each of two frames. Destruction
    // waits for the end of the frame, so a reaches 4, while deactivation ends the other routine
    // before b can grow.
    e1.destroy();
    e2.setActive(false);
    tw.frames(3);
    EXPECT_EQ(a, 4) << "resumed once more in the frame it was destroyed, then gone";
    EXPECT_EQ(b, 3);
    e2.setActive(true);
    tw.frames(2);
    EXPECT_EQ(b, 3) << "deactivation ended it";
}

}  // namespace
