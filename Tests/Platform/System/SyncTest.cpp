/*
 * Checks the waiting tools that threads share. A manual event lets everybody through until it is
 * reset, while an automatic one gives each signal to a single waiter. The tests use real threads
 * and count releases with an atomic, which is raised only after a wait has returned.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/System/AutoResetEvent.h"
#include "platform/System/Sync.h"
#include "platform/System/Thread.h"

namespace {

TEST(ManualResetEvent, SetReleasesEveryWaiterAndStaysSetUntilReset) {
  platform::ManualResetEvent event;
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i) waiters.emplace_back([&] { event.Wait(); ++released; });
  // The event is not set yet, so this wait has to run out.
  EXPECT_EQ(event.Wait(10), platform::WaitResult::TimedOut);
  event.Set();
  // These joins return only if the one Set released all four threads.
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released.load(), 4);
  EXPECT_EQ(event.Wait(0), platform::WaitResult::Signalled);
  event.Reset();
  EXPECT_FALSE(event.IsSet());
  EXPECT_EQ(event.Wait(1), platform::WaitResult::TimedOut);
}

TEST(AutoResetEvent, EachSetReleasesOneWaiterAndTheSignalWaitsForTheNextOne) {
  platform::AutoResetEvent event;
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i) waiters.emplace_back([&] { event.Wait(); ++released; });
  event.Set();
  // One waiter takes the signal; the other stays blocked until the second Set.
  while (released.load() == 0) std::this_thread::yield();
  // A release is counted after its wait returns, so a count of 1 means that the signal is already
  // used up and nothing is left to take.
  EXPECT_FALSE(event.TryWait());
  EXPECT_EQ(released.load(), 1);
  event.Set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released.load(), 2);
  // A signal set with nobody waiting is kept for one wait, then gone.
  event.Set();
  EXPECT_EQ(event.Wait(0), platform::WaitResult::Signalled);
  EXPECT_EQ(event.Wait(1), platform::WaitResult::TimedOut);
  // An event constructed as set holds one signal, which the first TryWait consumes.
  platform::AutoResetEvent set(true);
  EXPECT_TRUE(set.TryWait());
  EXPECT_FALSE(set.TryWait());
  set.Set();
  // Reset drops a signal that nobody has taken yet.
  set.Reset();
  EXPECT_FALSE(set.TryWait());
}

TEST(CriticalSection, CanBeEnteredAgainByItsOwner) {
  platform::CriticalSection cs;
  platform::CriticalSectionLock outer(cs);
  // The same thread enters twice; a lock that is not recursive would hang here.
  platform::CriticalSectionLock inner(cs);
  SUCCEED();
}

TEST(Thread, AffinityIgnoresBitsBeyondTheProcessorsAndRefusesAnEmptyMask) {
  // This runs in its own thread so that the changed affinity ends with it and does not stay on the
  // test thread.
  std::thread([] {
    EXPECT_TRUE(platform::SetCurrentThreadAffinity(~uint64_t{0}));
    EXPECT_FALSE(platform::SetCurrentThreadAffinity(0));
    // With fewer than 64 processors, bit 63 names none of them, so the mask is as good as empty.
    if (platform::ProcessorCount() < 64) {
      EXPECT_FALSE(platform::SetCurrentThreadAffinity(uint64_t{1} << 63));
    }
    EXPECT_NE(platform::CurrentThreadId(), 0u);
  }).join();
}

}  // namespace
