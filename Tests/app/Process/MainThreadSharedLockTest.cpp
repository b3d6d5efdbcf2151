// The locks the main thread shares with the logic: a thread that waits for the main thread lets
// go of them (and of the data lock) while it waits and holds them again afterwards, and a main
// process it had parked is parked again before it takes them back. Each main-thread frame here
// tries the locks only within a bound, so that a wait that kept them fails the test instead of
// freezing it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/Process/FixedFrameTurns.h"
#include "app/Process/MainThreadCall.h"
#include "app/Process/MainThreadSharedLock.h"
#include "app/Process/hrxApplication.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "platform/System/Sync.h"
#include "tests/Support/TempHome.h"
#include "tests/app/Process/PublishedEventManager.h"
#include "zorez/Data/kvDataManager.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kLockBound = 5s;
constexpr auto kRunBound = 60s;

// Polls try_lock until `bound` has passed: the main thread's frame takes the lock, but never waits
// for it for ever.
template <class Lock>
bool TakeWithin(Lock& lock, Clock::duration bound) {
  const auto until = Clock::now() + bound;
  while (!lock.try_lock()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class Application : public hrxApplication {
 public:
  void Tick() override {
    hrxApplication::Tick();
    if (afterTick) afterTick();
  }
  std::function<void()> afterTick;
};

class MainThreadSharedLockTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    test::TempHomeTest::SetUp();
    m_data.SetInstance(&m_data);
  }
  void TearDown() override {
    m_data.SetInstance(nullptr);
    test::TempHomeTest::TearDown();
  }
  // The main loop until `done`, within the run's bound.
  void StepUntil(Application& application, const std::atomic<bool>& done) {
    const auto until = Clock::now() + kRunBound;
    while (!done && Clock::now() < until) application.Step();
    ASSERT_TRUE(done) << "the other thread never finished";
  }

  PublishedEventManager m_events;
  kv::kvDataManager m_data;
};

// The posted work that a message box or a shown screen sets its event from.
class SetEvent : public hrxInterprocessCmd {
 public:
  SetEvent(std::function<void()> work, platform::ManualResetEvent& done) : m_work(std::move(work)), m_done(done) {}
  ~SetEvent() override { m_done.Set(); }
  void Run(hrxProcess& /*target*/) override { m_work(); }

 private:
  std::function<void()> m_work;
  platform::ManualResetEvent& m_done;
};

// The two ways a thread waits for the main thread, each running the work on it.
struct Way {
  const char* what;
  std::function<void(std::function<void()>)> wait;
};
const Way kWays[] = {
    {"RunOnMainThread", [](std::function<void()> work) { app::RunOnMainThread(std::move(work)); }},
    {"a posted command's event (message box, shown screen)",
     [](std::function<void()> work) {
       platform::ManualResetEvent done;
       hrxApplication::GetInstance()->PostCommand(std::make_unique<SetEvent>(std::move(work), done));
       app::FixedFrameTurns::AwaitMainThread(done);
     }},
};

TEST_F(MainThreadSharedLockTest, AWaitForTheMainThreadLetsGoOfEveryLevelAndTakesThemBackInOrder) {
  for (const Way& way : kWays) {
    Application application;
    app::MainThreadSharedLock first;
    app::MainThreadSharedLock second;
    std::atomic<bool> done{false};
    bool mainTookAll = false;
    int32_t firstAfter = -1;
    int32_t secondAfter = -1;
    int32_t dataAfter = -1;
    std::thread logic([&] {
      first.lock();
      first.lock();
      second.lock();
      m_data.LockData();
      way.wait([&] {
        const bool gotFirst = TakeWithin(first, kLockBound);
        const bool gotSecond = gotFirst && TakeWithin(second, kLockBound);
        const bool gotData = gotSecond && m_data.TryLockData();
        mainTookAll = gotData;
        EXPECT_EQ(first.HeldLevels(), gotFirst ? 1 : 0);
        if (gotData) m_data.UnlockData();
        if (gotSecond) second.unlock();
        if (gotFirst) first.unlock();
      });
      firstAfter = first.HeldLevels();
      secondAfter = second.HeldLevels();
      dataAfter = m_data.ReleaseHeldData();
      m_data.RetakeHeldData(dataAfter);
      m_data.UnlockData();
      second.unlock();
      first.unlock();
      first.unlock();
      done = true;
    });
    StepUntil(application, done);
    logic.join();
    EXPECT_TRUE(mainTookAll) << way.what;
    EXPECT_EQ(firstAfter, 2) << way.what;
    EXPECT_EQ(secondAfter, 1) << way.what;
    EXPECT_EQ(dataAfter, 1) << way.what;
    EXPECT_EQ(first.HeldLevels(), 0);
    ASSERT_TRUE(first.try_lock()) << "all let go at the end";
    first.unlock();
  }
}

// However many shared locks the waiting thread holds (more than any fixed table would keep), the
// main thread's frame takes every one of them during the wait, and the thread has each back with
// its levels afterwards.
TEST_F(MainThreadSharedLockTest, AWaitLetsGoOfEveryLockHoweverManyTheThreadHolds) {
  constexpr int32_t kLocks = 20;
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.what);
    Application application;
    std::vector<std::unique_ptr<app::MainThreadSharedLock>> locks;
    for (int32_t i = 0; i < kLocks; ++i) locks.push_back(std::make_unique<app::MainThreadSharedLock>());
    const auto levelsOf = [](int32_t i) { return 1 + i % 3; };
    std::atomic<bool> done{false};
    int32_t mainTook = -1;
    std::vector<int32_t> after;
    std::thread logic([&] {
      for (int32_t i = 0; i < kLocks; ++i)
        for (int32_t level = 0; level < levelsOf(i); ++level) locks[static_cast<size_t>(i)]->lock();
      way.wait([&] {
        // The first lock it cannot take ends the frame's tries.
        int32_t taken = 0;
        while (taken < kLocks && TakeWithin(*locks[static_cast<size_t>(taken)], kLockBound)) ++taken;
        mainTook = taken;
        for (int32_t i = taken - 1; i >= 0; --i) locks[static_cast<size_t>(i)]->unlock();
      });
      for (const auto& lock : locks) after.push_back(lock->HeldLevels());
      for (int32_t i = kLocks - 1; i >= 0; --i)
        for (int32_t level = 0; level < levelsOf(i); ++level) locks[static_cast<size_t>(i)]->unlock();
      done = true;
    });
    StepUntil(application, done);
    logic.join();
    EXPECT_EQ(mainTook, kLocks) << "the main thread's frame took only the first " << mainTook;
    ASSERT_EQ(after.size(), static_cast<size_t>(kLocks));
    for (int32_t i = 0; i < kLocks; ++i) EXPECT_EQ(after[static_cast<size_t>(i)], levelsOf(i)) << "lock " << i;
    for (const auto& lock : locks) {
      EXPECT_EQ(lock->HeldLevels(), 0);
      ASSERT_TRUE(lock->try_lock()) << "all let go at the end";
      lock->unlock();
    }
  }
}

// Locks the thread takes while its locks are let go (one of them again, one new) stay held when
// the others come back, with every level, and a later wait lets go of all of them.
TEST_F(MainThreadSharedLockTest, LocksTakenWhileLetGoStayHeldBesideTheOnesTakenBack) {
  app::MainThreadSharedLock first;
  app::MainThreadSharedLock again;
  app::MainThreadSharedLock taken;
  const auto freeForAnotherThread = [](app::MainThreadSharedLock& lock) {
    bool free = false;
    std::thread([&] {
      free = lock.try_lock();
      if (free) lock.unlock();
    }).join();
    return free;
  };
  first.lock();
  again.lock();
  {
    const app::MainThreadWaitRelease released;
    EXPECT_EQ(first.HeldLevels(), 0);
    EXPECT_TRUE(freeForAnotherThread(first));
    again.lock();
    taken.lock();
  }
  EXPECT_EQ(first.HeldLevels(), 1);
  EXPECT_EQ(again.HeldLevels(), 2);
  EXPECT_EQ(taken.HeldLevels(), 1);
  {
    const app::MainThreadWaitRelease released;
    for (app::MainThreadSharedLock* lock : {&first, &again, &taken}) {
      EXPECT_EQ(lock->HeldLevels(), 0);
      EXPECT_TRUE(freeForAnotherThread(*lock));
    }
  }
  first.unlock();
  again.unlock();
  again.unlock();
  EXPECT_EQ(taken.HeldLevels(), 1) << "the others' release keeps it";
  taken.unlock();
  for (app::MainThreadSharedLock* lock : {&first, &again, &taken}) {
    EXPECT_EQ(lock->HeldLevels(), 0);
    EXPECT_TRUE(freeForAnotherThread(*lock));
  }
}

// The logic parks the main process while it catches up; its work on the main thread lets the
// process go for one frame. The frame after it, begun before the logic asks for the park again,
// takes the lock: the logic takes it back only once the process is parked, or neither could go on.
TEST_F(MainThreadSharedLockTest, AMainProcessParkedByTheWaiterIsParkedAgainBeforeTheLocksAreTakenBack) {
  Application application;
  app::MainThreadSharedLock shared;
  std::atomic<bool> workRan{false};
  std::atomic<bool> done{false};
  std::atomic<int32_t> framesTryingAfterWork{0};
  std::atomic<bool> refused{false};
  application.afterTick = [&] {
    if (!workRan || framesTryingAfterWork.load() > 0) return;
    framesTryingAfterWork = 1;
    // The logic has its answer: give it the time to take back whatever it would.
    std::this_thread::sleep_for(50ms);
    if (!TakeWithin(shared, kLockBound)) {
      refused = true;
      return;
    }
    shared.unlock();
  };
  bool parkedAgain = false;
  std::thread logic([&] {
    std::lock_guard hold(shared);
    ASSERT_EQ(application.Suspend(hrxProcess::kInfinite), platform::WaitResult::Signalled);
    app::RunOnMainThread([&] { workRan = true; });
    parkedAgain = (application.GetState() & hrxProcess::kSuspendRequested) != 0;
    EXPECT_EQ(shared.HeldLevels(), 1);
    application.Resume();
    done = true;
  });
  StepUntil(application, done);
  logic.join();
  EXPECT_TRUE(workRan);
  EXPECT_TRUE(parkedAgain);
  EXPECT_FALSE(refused) << "the frame after the work could not take the lock the logic had taken back";
}

}  // namespace
