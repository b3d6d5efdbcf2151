// Worker processes: start-up, commands, events, suspension and stopping.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "zorez/Events/kvEventManager.h"
#include "zorez/Memory/mmAllocator.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "app/Process/hrxProcess.h"
#include "tests/app/Process/PublishedEventManager.h"
#include "platform/System/Sync.h"
#include "platform/System/Thread.h"

namespace {

using namespace std::chrono_literals;

// Waits (up to five seconds) until condition holds.
template <class F>
bool Eventually(F condition) {
  // The steady clock keeps the deadline clear of changes to the system time. The deadline is
  // looked at after a failed check, so the condition is tested at least once, however late the
  // caller is.
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// A process whose hooks record what happens to it. The test thread reads these records while the
// worker thread writes them, hence the atomics.
class Worker : public hrxProcess {
 public:
  bool OnThreadInit() override {
    initThread = platform::CurrentThreadId();
    allocatorSlot = kv::mmGetThreadControllerIndex();
    return initResult;
  }
  void OnThreadExit() override {
    ++exits;
    exitThread = platform::CurrentThreadId();
  }
  void Tick() override {
    // The base turn comes first, then the count, then the optional block. Once ticks is above 0
    // with blockInTick set, the base part of that turn is over, and whatever is posted from then
    // on waits for the next turn.
    hrxProcess::Tick();
    ++ticks;
    // The event is a manual-reset one: after a single Set it stays signalled, so a later turn that
    // still sees blockInTick passes straight through.
    if (blockInTick) release.Wait();
    std::this_thread::sleep_for(100us);
  }

  // A plain bool is enough, because it is set before StartThread and starting a thread makes
  // earlier writes visible to it.
  bool initResult = true;
  std::atomic<uint64_t> initThread{0}, exitThread{0};
  std::atomic<int> exits{0};
  std::atomic<int32_t> allocatorSlot{-1};
  std::atomic<int> ticks{0};
  std::atomic<bool> blockInTick{false};
  platform::ManualResetEvent release;
};

// Shared between the test and the commands. Add locks the lists, but the tests read them without
// the lock, so they do so after Stop or where no worker thread was started. The counter is atomic
// because it is polled while commands still run.
struct Journal {
  std::mutex mutex;
  std::vector<std::string> runs;
  std::vector<uint64_t> threads;
  std::atomic<int> deleted{0};
  void Add(const std::string& what) {
    std::lock_guard<std::mutex> guard(mutex);
    runs.push_back(what);
    threads.push_back(platform::CurrentThreadId());
  }
};

class RecordCmd : public hrxInterprocessCmd {
 public:
  RecordCmd(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
  // Counting in the destructor covers commands that ran and commands that were dropped, so deleted
  // and runs can be compared. The journal has to outlive its commands.
  ~RecordCmd() override { ++m_journal.deleted; }
  void Run(hrxProcess& target) override {
    m_journal.Add(m_name);
    // The move leaves followUp empty, so it is posted once at most, and from the target's own
    // thread while that thread is working through its commands.
    if (followUp) target.PostCommand(std::move(followUp));
  }
  std::unique_ptr<hrxInterprocessCmd> followUp;

 private:
  Journal& m_journal;
  std::string m_name;
};

class ProcessTest : public testing::Test {
 protected:
  // As a fixture member it is published before the test body begins and outlives the workers,
  // which are locals of that body.
  PublishedEventManager events;
};

TEST_F(ProcessTest, StartRunsOnThreadInitOnTheNewThreadAndStopRunsOnThreadExitThere) {
  Worker worker;
  ASSERT_TRUE(worker.StartThread());
  EXPECT_NE(worker.GetQueueId(), -1);
  EXPECT_TRUE(worker.GetState() & hrxProcess::kStarted);
  // Read without waiting: StartThread returns after OnThreadInit has finished on the new thread.
  EXPECT_NE(worker.initThread.load(), platform::CurrentThreadId());
  EXPECT_EQ(worker.GetThreadId(), worker.initThread.load());
  EXPECT_TRUE(Eventually([&] { return worker.ticks > 0; }));
  EXPECT_TRUE(worker.SetAffinityMask(~uint64_t{0}));
  worker.Stop();
  // Stop has waited for the thread to end, so the exit records are final here and need no polling.
  EXPECT_EQ(worker.exits.load(), 1);
  EXPECT_EQ(worker.exitThread.load(), worker.initThread.load());
  EXPECT_EQ(worker.GetExitCode(), 0u);
  EXPECT_FALSE(worker.SetAffinityMask(~uint64_t{0}));  // no thread any more
  EXPECT_EQ(worker.Suspend(hrxProcess::kInfinite), platform::WaitResult::TimedOut);
}

TEST_F(ProcessTest, EachRunningWorkerHasItsOwnAllocatorSlot) {
  Worker a, b;
  ASSERT_TRUE(a.StartThread());
  ASSERT_TRUE(b.StartThread());
  EXPECT_NE(a.allocatorSlot.load(), -1);
  // Both threads are still running here, so neither slot can have been given back and used again.
  EXPECT_NE(a.allocatorSlot.load(), b.allocatorSlot.load());
  a.Stop();
  b.Stop();
}

TEST_F(ProcessTest, AFailingOnThreadInitFailsStartAfterTheThreadRanOnThreadExitAndEndedWithOne) {
  Worker worker;
  worker.initResult = false;
  EXPECT_FALSE(worker.StartThread());
  // The failed start has already waited for the thread's end, which is why exits and the exit code
  // can be read at once. No turn was run in between.
  EXPECT_EQ(worker.exits.load(), 1);
  EXPECT_EQ(worker.ticks.load(), 0);
  EXPECT_EQ(worker.GetExitCode(), 1u);
  EXPECT_TRUE(worker.GetState() & hrxProcess::kStopRequested);
}

TEST_F(ProcessTest, WithoutAnEventQueueNoThreadStarts) {
  Worker worker;
  // Takes up all the queues. The worker was constructed before this and still cannot start, so
  // construction alone does not reserve a queue for it.
  for (int i = 0; i < kv::kvEventManager::kMaxQueues; ++i) events.CreateQueue();
  EXPECT_FALSE(worker.StartThread());
  EXPECT_EQ(worker.GetThreadId(), 0u);
  EXPECT_EQ(worker.exits.load(), 0);
}

TEST_F(ProcessTest, CommandsRunInPostingOrderOnTheTargetThreadOnceAndAreDeleted) {
  Journal journal;
  Worker worker;
  worker.blockInTick = true;  // hold the thread so that the posts pile up
  ASSERT_TRUE(worker.StartThread());
  // From here the first turn is past its base part and held in Tick, so A, B and C all wait for
  // the second turn.
  ASSERT_TRUE(Eventually([&] { return worker.ticks > 0; }));

  worker.PostCommand(nullptr);  // ignored
  auto a = std::make_unique<RecordCmd>(journal, "A");
  // A runs in turn 2 and posts A2 behind B and C. A2 is left for turn 3, which gives the order A,
  // B, C, A2.
  a->followUp = std::make_unique<RecordCmd>(journal, "A2");  // posted from inside Run
  worker.PostCommand(std::move(a));
  worker.PostCommand(std::make_unique<RecordCmd>(journal, "B"));
  worker.PostCommand(std::make_unique<RecordCmd>(journal, "C"));
  const int ticksBefore = worker.ticks;
  worker.blockInTick = false;
  worker.release.Set();
  ASSERT_TRUE(Eventually([&] { return journal.deleted == 4; }));
  worker.Stop();

  ASSERT_EQ(journal.runs, (std::vector<std::string>{"A", "B", "C", "A2"}));
  for (uint64_t thread : journal.threads) EXPECT_EQ(thread, worker.initThread.load());
  // ticksBefore is 1, so at least 3 is needed: the held turn, the one that ran A, B and C, and the
  // one that ran A2. Stop lets the last turn finish and be counted before this is read.
  EXPECT_GT(worker.ticks.load(), ticksBefore + 1);  // A2 waited for a later turn
}

TEST_F(ProcessTest, CommandsFromManyThreadsKeepEachPostersOrder) {
  Journal journal;
  Worker worker;
  ASSERT_TRUE(worker.StartThread());
  std::vector<std::thread> posters;
  for (int p = 0; p < 4; ++p) {
    // p is captured by value because the loop changes it while the posters run.
    posters.emplace_back([&, p] {
      for (int i = 0; i < 100; ++i)
        worker.PostCommand(std::make_unique<RecordCmd>(journal, std::to_string(p * 1000 + i)));
    });
  }
  for (auto& t : posters) t.join();
  ASSERT_TRUE(Eventually([&] { return journal.deleted == 400; }));
  worker.Stop();
  std::vector<int> next(4, 0);
  for (const std::string& run : journal.runs) {
    const int value = std::stoi(run);
    // The text holds poster and sequence number: 2057 is command 57 of poster 2. Posters may
    // interleave freely, but next[2] must be 57 when it turns up, so a lost, doubled or reordered
    // command shows.
    EXPECT_EQ(value % 1000, next[static_cast<size_t>(value / 1000)]++);
  }
}

TEST_F(ProcessTest, CommandsNotYetRunAreDeletedWithTheProcess) {
  Journal journal;
  {
    // The inner scope destroys the process before the journal, which the command's destructor
    // still writes to.
    Worker idle;  // never started
    idle.PostCommand(std::make_unique<RecordCmd>(journal, "never"));
  }
  EXPECT_EQ(journal.deleted.load(), 1);
  EXPECT_TRUE(journal.runs.empty());
}

// A command whose destructor wakes the thread that posted it, as a posted message box does.
class AnsweredCmd : public hrxInterprocessCmd {
 public:
  explicit AnsweredCmd(platform::ManualResetEvent& answered) : m_answered(answered) {}
  ~AnsweredCmd() override { m_answered.Set(); }
  void Run(hrxProcess&) override {}

 private:
  platform::ManualResetEvent& m_answered;
};

TEST_F(ProcessTest, ClosedCommandsAreDeletedUnrunAndReleaseTheirPosters) {
  Journal journal;
  Worker idle;  // never started: only its queue matters
  idle.PostCommand(std::make_unique<RecordCmd>(journal, "queued"));
  platform::ManualResetEvent waiting;
  idle.PostCommand(std::make_unique<AnsweredCmd>(waiting));
  // Deletes what is queued before it returns, so the checks below need no waiting.
  idle.CloseCommands();
  EXPECT_EQ(journal.deleted.load(), 1);
  EXPECT_TRUE(waiting.IsSet());
  // Posted after the close, from another thread that waits for its answer: released at once.
  platform::ManualResetEvent late;
  std::thread poster([&] {
    idle.PostCommand(std::make_unique<AnsweredCmd>(late));
    // Returns only if the refused command was destroyed. Were it kept in the queue, this wait and
    // the join below would not end.
    late.Wait();
  });
  poster.join();
  idle.PostCommand(std::make_unique<RecordCmd>(journal, "late"));
  EXPECT_EQ(journal.deleted.load(), 2);
  // Called directly on the test thread, as there is no worker. A command left in the queue would
  // run here and show up in the journal.
  idle.Tick();
  EXPECT_TRUE(journal.runs.empty());
}

TEST_F(ProcessTest, EventsOfTheProcessQueueAreDeliveredOnItsThread) {
  Worker worker;
  ASSERT_TRUE(worker.StartThread());
  struct Listener {
    std::atomic<uint64_t> thread{0};
    void On() { thread = platform::CurrentThreadId(); }
  } listener;
  const int32_t owner = events.RegisterEventer(&listener, u"Listener");
  // The queue id passed here decides the thread: the event is posted from the test thread, but On
  // runs where the worker serves its queue.
  const int32_t event =
      events.AddListener(u"Listener.Ping", owner, &listener, &Listener::On, worker.GetQueueId());
  events.PostEvent(event, owner, nullptr, 0);
  EXPECT_TRUE(Eventually([&] { return listener.thread != 0; }));
  worker.Stop();
  EXPECT_EQ(listener.thread.load(), worker.initThread.load());
}

TEST_F(ProcessTest, ASuspendedProcessDoesNotTickUntilResumed) {
  Worker worker;
  ASSERT_TRUE(worker.StartThread());
  ASSERT_TRUE(Eventually([&] { return worker.ticks > 0; }));
  // Signalled means that the thread is parked, not merely asked to park, so the tick count read
  // next cannot move until Resume.
  ASSERT_EQ(worker.Suspend(hrxProcess::kInfinite), platform::WaitResult::Signalled);
  const int parkedAt = worker.ticks;
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(worker.ticks.load(), parkedAt);
  worker.Resume();
  EXPECT_TRUE(Eventually([&] { return worker.ticks > parkedAt; }));
  // Suspending again right after a resume parks the thread anew.
  for (int i = 0; i < 20; ++i) {
    // The new request can arrive before the thread has left its previous park. The finite limit
    // turns a missed wake-up into a failure instead of a hang.
    ASSERT_EQ(worker.Suspend(2000), platform::WaitResult::Signalled);
    worker.Resume();
  }
  worker.Stop();
}

TEST_F(ProcessTest, StoppingASuspendedProcessEndsItWithoutHanging) {
  Worker worker;
  ASSERT_TRUE(worker.StartThread());
  ASSERT_EQ(worker.Suspend(hrxProcess::kInfinite), platform::WaitResult::Signalled);
  std::atomic<bool> stopped{false};
  // Stop runs on a helper thread so that the test can limit its wait for it and report a failure.
  std::thread stopper([&] {
    worker.Stop();
    stopped = true;
  });
  EXPECT_TRUE(Eventually([&] { return stopped.load(); }));
  stopper.join();
  EXPECT_EQ(worker.exits.load(), 1);
}

TEST_F(ProcessTest, ASuspendThatTimesOutWithdrawsItsRequestAndTheThreadGoesOn) {
  Worker worker;
  worker.blockInTick = true;
  ASSERT_TRUE(worker.StartThread());
  ASSERT_TRUE(Eventually([&] { return worker.ticks > 0; }));
  // The thread is held inside Tick and cannot reach the point where it parks, so the limit runs
  // out.
  EXPECT_EQ(worker.Suspend(20), platform::WaitResult::TimedOut);
  // If the request stayed set, the thread would park as soon as it was released, and the tick
  // count below would stall.
  EXPECT_FALSE(worker.GetState() & hrxProcess::kSuspendRequested);
  const int ticks = worker.ticks;
  worker.blockInTick = false;
  worker.release.Set();
  // One more turn would not prove much, as the held one has yet to finish. With ticks at 1, this
  // waits for 4 and the check after Resume for 6.
  EXPECT_TRUE(Eventually([&] { return worker.ticks > ticks + 2; }));
  worker.Resume();  // not suspended: nothing
  EXPECT_TRUE(Eventually([&] { return worker.ticks > ticks + 4; }));
  worker.Stop();
}

TEST_F(ProcessTest, AProcessCannotSuspendOrJoinItself) {
  // Result starts at -1, which stands for not tried yet, so the attempt is made in the first turn
  // and not repeated.
  struct SelfSuspender : Worker {
    std::atomic<int> result{-1};
    void Tick() override {
      Worker::Tick();
      if (result == -1) {
        // Answered with TimedOut despite the infinite limit: the thread would otherwise wait for
        // itself to park.
        result = static_cast<int>(Suspend(hrxProcess::kInfinite));
        Stop();  // only asks: the loop ends after this turn
      }
    }
  } worker;
  ASSERT_TRUE(worker.StartThread());
  ASSERT_TRUE(Eventually([&] { return worker.exits == 1; }));
  EXPECT_EQ(worker.result.load(), static_cast<int>(platform::WaitResult::TimedOut));
  // Called from outside this time, so it can wait for the thread that the inner Stop merely asked
  // to end.
  worker.Stop();
}

TEST_F(ProcessTest, DestroyingAProcessDestroysItsEventQueue) {
  int32_t queue = -1;
  {
    Worker worker;
    // The process has a queue id here although its thread was never started.
    queue = worker.GetQueueId();
    // Has to be an assertion that ends the test, since shifting by -1 below is undefined.
    ASSERT_NE(queue, -1);
    // The mask has one bit per queue, at the position of its id: queue 3 is bit value 8.
    EXPECT_TRUE(events.GetQueueMask() & (1u << queue));
  }
  EXPECT_FALSE(events.GetQueueMask() & (1u << queue));
}

}  // namespace
