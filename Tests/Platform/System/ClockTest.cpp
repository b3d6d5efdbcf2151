/*
 * Checks that the free time functions read whichever clock is installed, and that the system clock
 * answers again once that one is removed.
 */
#include <gtest/gtest.h>

#include "platform/System/Clock.h"

namespace {

// Time stands still here until a test changes ms, so expected values can be exact.
class FakeClock final : public platform::Clock {
 public:
  uint64_t ms = 1000;
  uint64_t Milliseconds() override { return ms; }
  uint64_t Microseconds() override { return ms * 1000; }
  platform::LocalTime Now() override { return {2026, 12, 17, 8, 5, 0, 0, 4}; }
  int64_t UnixTime() override { return 42; }
};

TEST(Clock, AnInjectedClockDrivesTimeUntilItIsRemoved) {
  FakeClock fake;
  platform::SetClock(&fake);
  EXPECT_EQ(platform::Milliseconds(), 1000u);
  fake.ms += 15;
  EXPECT_EQ(platform::Milliseconds(), 1015u);
  EXPECT_EQ(platform::GetClock().Now().year, 2026);
  // The fake lives on the stack, so it has to be removed before the test returns.
  platform::SetClock(nullptr);
  EXPECT_NE(platform::GetClock().UnixTime(), 42);
}

TEST(Clock, SystemClockIsMonotonicAndSleepWaitsAtLeastTheTimeAsked) {
  const uint64_t before = platform::Milliseconds();
  platform::SleepMilliseconds(20);
  EXPECT_GE(platform::Milliseconds() - before, 20u);
  const auto now = platform::GetClock().Now();
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
}

}  // namespace
