#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "zorez/Memory/ControllerLock.h"

namespace {

TEST(ControllerLock, KeepsManyThreadsOutOfEachOthersCriticalSection) {
  kv::ControllerLock lock;
  int64_t counter = 0;  // deliberately not atomic: the lock alone protects it
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        lock.lock();
        ++counter;
        if (i % 1000 == 0) std::this_thread::yield();  // a holder that is descheduled
        lock.unlock();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 8 * 20000);
}

// A thread that finds the lock held for long stops spinning and sleeps; letting go must wake it
// (or its short timeout brings it back), so it gets the lock soon after.
TEST(ControllerLock, ASleepingWaiterGetsTheLockSoonAfterItIsLetGo) {
  kv::ControllerLock lock;
  std::atomic<bool> taken{false};
  lock.lock();
  std::thread waiter([&] {
    lock.lock();
    taken = true;
    lock.unlock();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // long past the spinning
  EXPECT_FALSE(taken);
  const auto released = std::chrono::steady_clock::now();
  lock.unlock();
  waiter.join();
  EXPECT_TRUE(taken);
  EXPECT_LT(std::chrono::steady_clock::now() - released, std::chrono::milliseconds(200));
}

}  // namespace
