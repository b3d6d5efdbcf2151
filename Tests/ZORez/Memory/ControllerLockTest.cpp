#include <gtest/gtest.h>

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

}  // namespace
