#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/Memory/ProcessBarrier.h"
#include "zorez/Memory/ControllerLock.h"

namespace {

// A critical section that notices another thread inside it: the counter is deliberately not
// atomic (lost increments show overlap under load), the flag catches overlap at once.
struct GuardedCounter {
  int64_t count = 0;
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};

  // work: a loop inside the section, so that a holder stays long enough to be met.
  void Bump(int work = 0) {
    if (inside.load(std::memory_order_relaxed) != 0) overlaps.fetch_add(1);
    inside.store(1, std::memory_order_relaxed);
    ++count;
    for (int i = 0; i < work; ++i) std::atomic_signal_fence(std::memory_order_seq_cst);
    if (inside.load(std::memory_order_relaxed) != 1) overlaps.fetch_add(1);
    inside.store(0, std::memory_order_relaxed);
  }
};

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

// The lock lets a thread that takes it again and again in with plain stores; another thread that
// wants it withdraws that favour. Both sides must still exclude each other, whether the favoured
// thread is inside, about to come in or about to leave when the other arrives. Each round makes a
// fresh lock, so that the favour is granted and withdrawn many times.
TEST(ControllerLock, AFavouredThreadAndOthersExcludeEachOther) {
  if (!platform::EnableProcessWideBarrier()) GTEST_SKIP() << "the system offers no process-wide barrier";
  struct Case {
    const char* name;
    int others;          // threads besides the favoured one
    int otherTakes;      // how often each of them takes the lock
    int favouredTakes;
  };
  const Case cases[] = {
      {"one other thread now and then", 1, 200, 20000},
      {"three other threads often", 3, 2000, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int favouredRounds = 0;
    for (int round = 0; round < 20; ++round) {
      kv::ControllerLock lock(16);
      GuardedCounter counter;
      // The favoured thread earns the favour before the others start.
      for (int i = 0; i < 64; ++i) {
        lock.lock();
        counter.Bump();
        lock.unlock();
      }
      if (lock.FavoursCallingThread()) ++favouredRounds;
      std::atomic<bool> go{false};
      std::vector<std::thread> others;
      for (int t = 0; t < c.others; ++t) {
        others.emplace_back([&] {
          while (!go.load()) std::this_thread::yield();
          for (int i = 0; i < c.otherTakes; ++i) {
            lock.lock();
            counter.Bump();
            lock.unlock();
            if (i % 16 == 0) std::this_thread::yield();
          }
        });
      }
      go = true;
      for (int i = 0; i < c.favouredTakes; ++i) {
        lock.lock();
        counter.Bump(i % 8 == 0 ? 2000 : 0);  // now and then long enough to outlast a withdrawal
        lock.unlock();
      }
      for (auto& t : others) t.join();
      EXPECT_EQ(counter.count, 64 + c.favouredTakes + int64_t(c.others) * c.otherTakes);
      EXPECT_EQ(counter.overlaps.load(), 0);
    }
    EXPECT_EQ(favouredRounds, 20) << "the lock never favoured the thread that took it alone";
  }
}

// Only the first favoured thread is ever favoured: a second thread that takes the lock alone for
// long afterwards comes in through the word, and the first one earns the favour back.
TEST(ControllerLock, FavoursOnlyTheFirstThreadItFavoured) {
  if (!platform::EnableProcessWideBarrier()) GTEST_SKIP() << "the system offers no process-wide barrier";
  kv::ControllerLock lock(16);
  auto takeMany = [&lock](int times) {
    for (int i = 0; i < times; ++i) {
      lock.lock();
      lock.unlock();
    }
  };
  takeMany(32);
  ASSERT_TRUE(lock.FavoursCallingThread());
  bool otherFavoured = true;
  std::thread other([&] {
    takeMany(10000);
    otherFavoured = lock.FavoursCallingThread();
  });
  other.join();
  EXPECT_FALSE(otherFavoured);
  EXPECT_FALSE(lock.FavoursCallingThread());  // withdrawn by the other thread
  takeMany(64);  // the run needed is four times longer after one withdrawal
  EXPECT_TRUE(lock.FavoursCallingThread());
}

TEST(ControllerLock, ALockMadeNotToFavourNeverDoes) {
  kv::ControllerLock lock(0);
  for (int i = 0; i < 100000; ++i) {
    lock.lock();
    lock.unlock();
  }
  EXPECT_FALSE(lock.FavoursCallingThread());
}

}  // namespace
