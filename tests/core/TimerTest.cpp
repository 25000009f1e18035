/*
 * Drives a timer component through a test world frame by frame and checks when its message reaches
 * another entity, then checks how an entity's children are cleared. A typical timer test connects
 * the timer to a target, starts it and advances the world by hand, so the frame of the call
 * follows from the wait time and the step. The receiver stores frame numbers, which lets a test
 * check the moment of a call as well as the count.
 */
#include <gtest/gtest.h>

#include "core/Timer.h"
#include "core/TransformEx.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"

using engine::Entity;
using engine::LogLevel;
using testing_support::TestWorld;

namespace {

// Counts the messages a timer sends it.
class Alarm final : public engine::Component {
    ENGINE_COMPONENT(Alarm, engine::Component)
public:
    std::vector<std::uint64_t> rings;  // frame numbers
    static void reflect(engine::Reflect<Alarm>& r) { r.message("Ring", &Alarm::Ring); }
    void Ring() { rings.push_back(engine::Time::frameCount()); }
};

// Built anew for each test, so registering the component types has to tolerate repetition. The raw
// pointers own nothing; they point at things made through tw's world.
class TimerTest : public ::testing::Test {
protected:
    TimerTest() {
        engine::registerComponent<Alarm>();
        engine::registerComponent<Timer>();
        target = &tw.world().createEntity("Target");
        alarm = &target->addComponent<Alarm>();
        timer = &tw.world().createEntity("Clock").addComponent<Timer>();
    }
    TestWorld tw;
    Entity* target;
    Alarm* alarm;
    Timer* timer;
};

TEST_F(TimerTest, OneShotCallsOnceOnTheFrameItCrossesZero) {
    timer->Connect(target, "Ring");
    timer->StartTimer(2.0f);
    // Seven steps of 0.25 s make 1.75 s, so the eighth reaches 2.0 s. Such steps are exact in
    // binary floating point, so rounding can't shift the call by a frame.
    tw.frames(7, 0.25f);
    EXPECT_TRUE(alarm->rings.empty());
    EXPECT_FALSE(timer->isStopped());
    tw.frame(0.25f);
    ASSERT_EQ(alarm->rings, (std::vector<std::uint64_t>{8}));
    EXPECT_TRUE(timer->isStopped());
    EXPECT_FLOAT_EQ(timer->timeLeft, 0.0f);
    tw.frames(120);
    EXPECT_EQ(alarm->rings.size(), 1u) << "stopped for good until started again";
    timer->StartTimer(0.5f);
    tw.frames(31);
    EXPECT_EQ(alarm->rings.size(), 2u);
}

TEST_F(TimerTest, RepeatingTimerCallsOncePerWaitTime) {
    timer->isOneShot = false;
    timer->SetWaitTime(1.0f);
    timer->Connect(target, "Ring");
    timer->StartTimer(0.0f);
    // At 0.125 s a frame, 1 s takes 8 frames. 83 frames therefore hold ten calls, on frames 8, 16
    // and so on to 80.
    tw.frames(83, 0.125f);  // a little over 10 s
    ASSERT_EQ(alarm->rings.size(), 10u);
    for (std::size_t i = 0; i < alarm->rings.size(); ++i) EXPECT_EQ(alarm->rings[i], 8u * (i + 1));
}

TEST_F(TimerTest, BadWaitTimesAreRefusedAndAnUnsetOneRunsForAThousandth) {
    engine::LogCapture log;
    timer->SetWaitTime(-1.0f);
    timer->SetWaitTime(0.0f);
    EXPECT_FLOAT_EQ(timer->waitTime, 0.001f);
    // Starting with 0 falls back on the stored wait time, which both refused calls left at 0.001.
    timer->StartTimer(0.0f);
    EXPECT_EQ(log.count(LogLevel::Error, "Wait time can't be zero or less than zero!!!"), 2);
    EXPECT_EQ(log.count(LogLevel::Error, "you doesnt set wait time yet!!"), 1);
    EXPECT_FLOAT_EQ(timer->timeLeft, 0.001f);
}

TEST_F(TimerTest, NeverStartedTimerMakesItsOneCallOnItsFirstFrame) {
    timer->Connect(target, "Ring");
    tw.frames(5);
    EXPECT_EQ(alarm->rings.size(), 1u);
    EXPECT_TRUE(timer->timeoutMethodCalled);
}

TEST_F(TimerTest, SelfRemovingOneShotLeavesItsEntityAfterItsCall) {
    timer->destroyOnEnd = true;
    timer->Connect(target, "Ring");
    timer->StartTimer(0.1f);
    engine::Ref<Timer> ref(timer);
    // Taken while the timer still exists, because the timer pointer may not be used after the
    // removal.
    Entity& clock = timer->entity();
    tw.frames(10);
    EXPECT_EQ(alarm->rings.size(), 1u);
    EXPECT_FALSE(ref);
    EXPECT_EQ(clock.getComponent<Timer>(), nullptr);
}

TEST_F(TimerTest, MissingReceiverIsReportedAndTheTimerGoesOn) {
    engine::LogCapture log;
    timer->isOneShot = false;
    timer->SetWaitTime(0.5f);
    timer->Connect(target, "Nobody");
    timer->StartTimer(0.0f);
    // Nine frames are 1.125 s, so a wait of 0.5 s ends on frames 4 and 8: two warnings.
    tw.frames(9, 0.125f);
    EXPECT_EQ(log.count(LogLevel::Warning, "SendMessage Nobody has no receiver on Target"), 2);
}

TEST(TransformExTest, ClearRemovesEveryChildAtTheEndOfTheFrame) {
    TestWorld tw;
    Entity& box = tw.world().createEntity("Box");
    for (int i = 0; i < 3; ++i) tw.world().createEntity("Item", &box);
    EXPECT_EQ(&TransformEx::Clear(box), &box);
    // The children are still counted here, since removal waits for the frame to end.
    EXPECT_EQ(box.childCount(), 3u);
    tw.frame();
    EXPECT_EQ(box.childCount(), 0u);
}

}  // namespace
