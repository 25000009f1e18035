/*
 * Checks how the process start time is read and how the game reports its first frame. The parser
 * is fed fixed lines in the layout of Linux's /proc stat file, then the clock is asked about the
 * test process itself. Last, the whole game is run between two readings of the monotonic clock,
 * which processes on one machine share, so the times it prints can be bounded from outside.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/engine/ProcessClock.h"
#include "support/RunGame.h"
#include "support/TestWorld.h"

namespace {

using engine::ProcessClock;

// A nullopt in ticks means the line must be refused, not read as zero.
struct StatCase {
    const char* line;
    std::optional<std::uint64_t> ticks;
};

class StartTicksTest : public testing::TestWithParam<StatCase> {};

TEST_P(StartTicksTest, ReadsTheStartTimeField) { EXPECT_EQ(ProcessClock::startTicks(GetParam().line), GetParam().ticks); }

// The start time is the 20th item after the name's closing parenthesis, counting the state letter
// as the first. In "77 (a) b (c d) R 1 77 ..." the count starts at R, after the last parenthesis,
// and reaches 98765. Refused are a line that ends too early, one without parentheses, and 98x65,
// which must not be cut down to 98.
INSTANTIATE_TEST_SUITE_P(
    StatLines, StartTicksTest,
    testing::Values(
        StatCase{"4242 (hookbridge) S 1 4242 4242 0 -1 4194560 1433 0 0 0 3 1 0 0 20 0 1 0 1234567 10000 300 "
                 "18446744073709551615 1 1 0 0 0 0 0 4096 0 0 0 0 17 3 0 0 0 0 0",
                 1234567},
        // A program may name itself anything: spaces and parentheses in the name move no field.
        StatCase{"77 (a) b (c d) R 1 77 77 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 98765 1 1", 98765},
        StatCase{"77 (short) R 1 77 77 0", std::nullopt},
        StatCase{"77 short R 1 77 77 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 98765 1 1", std::nullopt},
        StatCase{"77 (x) R 1 77 77 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 98x65 1 1", std::nullopt},
        StatCase{"", std::nullopt}));

TEST(ProcessClockTest, ThisProcessStartedBeforeNowAndNotInTheFuture) {
    const std::optional<double> since = ProcessClock::millisSinceStart();
    ASSERT_TRUE(since.has_value());
    EXPECT_GE(*since, 0.0);
    const double before = ProcessClock::monotonicSeconds();
    const std::optional<double> later = ProcessClock::millisSinceStart();
    ASSERT_TRUE(later.has_value());
    // The second reading may not be smaller than the first; 1e-6 ms is left for floating-point
    // rounding.
    EXPECT_GE(*later + 1e-6, *since);
    EXPECT_GE(ProcessClock::monotonicSeconds(), before);
}

// The line is what a launcher times the start with: its monotonic time must fall inside the run
// as the launcher sees it, and the time since the start cannot be longer than the run.
TEST(FirstFrameReportTest, TheRunSaysWhenItsFirstFrameWasDoneOnTheSharedClock) {
    testing_support::TempDir data;
    const double before = ProcessClock::monotonicSeconds();
    const testing_support::RunResult r =
        testing_support::runGame("--headless --frames 3 --report-first-frame --data-dir '" + data.path() + "'");
    const double after = ProcessClock::monotonicSeconds();
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::size_t line = r.output.find("First frame drawn without a window at ");
    ASSERT_NE(line, std::string::npos) << r.output;
    double at = 0, since = -1;
    // sscanf returns how many values it stored, so 2 means both numbers were read.
    ASSERT_EQ(std::sscanf(r.output.c_str() + line,
                          "First frame drawn without a window at %lf s on the monotonic clock, %lf ms after the "
                          "process started",
                          &at, &since),
              2)
        << r.output;
    EXPECT_GE(at, before);
    EXPECT_LE(at, after);
    EXPECT_GE(since, 0.0);
    // If the launcher saw a run of 500 ms, up to 520 ms is accepted.
    EXPECT_LE(since, (after - before) * 1000.0 + 20.0) << "to the kernel's 10 ms tick, rounded";
    // Searching from line + 1 steps past the report already found.
    EXPECT_EQ(r.output.find("First frame", line + 1), std::string::npos) << "said once, for the first frame only";
}

TEST(FirstFrameReportTest, WithoutTheFlagNothingIsSaid) {
    testing_support::TempDir data;
    const testing_support::RunResult r = testing_support::runGame("--headless --frames 2 --data-dir '" + data.path() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("First frame"), std::string::npos) << r.output;
}

}  // namespace
