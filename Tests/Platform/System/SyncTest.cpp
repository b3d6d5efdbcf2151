#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/System/Sync.h"
#include "platform/System/Thread.h"

namespace {

TEST(ManualResetEvent, SetReleasesEveryWaiterAndStaysSetUntilReset) {
  platform::ManualResetEvent event;
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i) waiters.emplace_back([&] { event.Wait(); ++released; });
  EXPECT_EQ(event.Wait(10), platform::WaitResult::TimedOut);
  event.Set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released.load(), 4);
  EXPECT_EQ(event.Wait(0), platform::WaitResult::Signalled);
  event.Reset();
  EXPECT_FALSE(event.IsSet());
  EXPECT_EQ(event.Wait(1), platform::WaitResult::TimedOut);
}

TEST(CriticalSection, CanBeEnteredAgainByItsOwner) {
  platform::CriticalSection cs;
  platform::CriticalSectionLock outer(cs);
  platform::CriticalSectionLock inner(cs);
  SUCCEED();
}

TEST(Thread, AffinityIgnoresBitsBeyondTheProcessorsAndRefusesAnEmptyMask) {
  std::thread([] {
    EXPECT_TRUE(platform::SetCurrentThreadAffinity(~uint64_t{0}));
    EXPECT_FALSE(platform::SetCurrentThreadAffinity(0));
    if (platform::ProcessorCount() < 64) {
      EXPECT_FALSE(platform::SetCurrentThreadAffinity(uint64_t{1} << 63));
    }
    EXPECT_NE(platform::CurrentThreadId(), 0u);
  }).join();
}

}  // namespace
