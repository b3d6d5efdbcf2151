// The sample framework's timer on a driven monotonic clock, and the frame times it hands over.
#include <gtest/gtest.h>

#include "platform/D3D9/FrameworkTimer.h"
#include "platform/D3D9/FrameworkTimes.h"
#include "platform/System/MonotonicClock.h"

namespace {

// Time stands still until a test calls Seconds, so the timer's readings can be compared with exact
// values. Both units come from the one counter and cannot drift apart.
struct DrivenClock : platform::MonotonicClock {
  uint64_t Milliseconds() override { return microseconds / 1000; }
  uint64_t Microseconds() override { return microseconds; }
  // The cast cuts off the fraction, so half a microsecond is added to round to the nearest; steps
  // must not be negative.
  void Seconds(double seconds) { microseconds += static_cast<uint64_t>(seconds * 1e6 + 0.5); }
  // Starts at 5 s rather than 0, so that absolute time and time since the reset cannot be mistaken
  // for each other.
  uint64_t microseconds = 5'000'000;
};

class FrameworkTimerTest : public testing::Test {
 protected:
  void SetUp() override { platform::SetMonotonicClock(&m_clock); }
  void TearDown() override {
    // The global timer is a local of the test body and is gone by now, so the pointer to it must
    // not stay behind.
    platform::SetGlobalTimer(nullptr);
    platform::SetFrameworkTimes({});
    platform::SetMonotonicClock(nullptr);
  }
  DrivenClock m_clock;
};

TEST_F(FrameworkTimerTest, ANewTimerStandsStillUntilItsReset) {
  platform::FrameworkTimer timer;
  EXPECT_TRUE(timer.IsStopped());
  // Passes before the reset, so it shows only in the absolute time: 5 + 2 + 1.5 = 8.5, against 1.5
  // since the reset.
  m_clock.Seconds(2.0);
  timer.Reset();
  EXPECT_FALSE(timer.IsStopped());
  EXPECT_EQ(timer.GetTime(), 0.0);
  m_clock.Seconds(1.5);
  EXPECT_DOUBLE_EQ(timer.GetTime(), 1.5);
  EXPECT_DOUBLE_EQ(timer.GetAbsoluteTime(), 8.5);
  EXPECT_FLOAT_EQ(timer.GetElapsedTime(), 1.5f);
  EXPECT_EQ(timer.GetElapsedTime(), 0.0f) << "elapsed counts from the previous call";
}

TEST_F(FrameworkTimerTest, AStoppedSpanDoesNotCountAndAdvanceMovesAStoppedTimerOn) {
  platform::FrameworkTimer timer;
  timer.Reset();
  m_clock.Seconds(1.0);
  timer.Stop();
  m_clock.Seconds(10.0);
  EXPECT_DOUBLE_EQ(timer.GetTime(), 1.0);
  // Moves the stopped time on by 0.1 s: 1.0 becomes 1.1, and the 0.5 s after the start makes 1.6.
  // The 10 s spent stopped are in neither.
  timer.Advance();
  EXPECT_DOUBLE_EQ(timer.GetTime(), 1.1);
  timer.Start();
  m_clock.Seconds(0.5);
  EXPECT_DOUBLE_EQ(timer.GetTime(), 1.6);
  timer.Advance();  // only a stopped timer moves on
  EXPECT_DOUBLE_EQ(timer.GetTime(), 1.6);
}

TEST_F(FrameworkTimerTest, OneReadingGivesTheTimeTheAbsoluteTimeAndTheElapsedTime) {
  platform::FrameworkTimer timer;
  timer.Reset();
  m_clock.Seconds(0.25);
  double time = 0.0;
  double absolute = 0.0;
  float elapsed = 0.0f;
  timer.GetTimeValues(time, absolute, elapsed);
  EXPECT_DOUBLE_EQ(time, 0.25);
  EXPECT_DOUBLE_EQ(absolute, 5.25);
  EXPECT_FLOAT_EQ(elapsed, 0.25f);
}

TEST_F(FrameworkTimerTest, TheFrameStepTakesTheGlobalTimersValuesAndNeedsOne) {
  // With no global timer the step reports false and the frame time keeps its value of 0.
  EXPECT_FALSE(platform::StepFrameworkTimes());
  EXPECT_EQ(platform::GetFrameworkTime(), 0.0);
  platform::FrameworkTimer timer;
  timer.Reset();
  platform::SetGlobalTimer(&timer);
  EXPECT_EQ(platform::GetGlobalTimer(), &timer);
  m_clock.Seconds(0.75);
  EXPECT_TRUE(platform::StepFrameworkTimes());
  const platform::FrameworkTimeValues values = platform::GetFrameworkTimes();
  EXPECT_DOUBLE_EQ(values.time, 0.75);
  EXPECT_DOUBLE_EQ(values.absoluteTime, 5.75);
  EXPECT_FLOAT_EQ(values.elapsedTime, 0.75f);
  EXPECT_DOUBLE_EQ(platform::GetFrameworkTime(), 0.75);
}

}  // namespace
