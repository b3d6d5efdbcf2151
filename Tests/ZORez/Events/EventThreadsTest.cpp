// Events crossing threads: every queue is processed by its own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "zorez/Events/kvEventManager.h"
#include "platform/System/Sync.h"

namespace {

using kv::kvEventManager;

// Plain integers without pointers, so a stamp can be posted as raw bytes and copied back with
// memcpy on another thread.
struct Stamp {
  int32_t poster;
  int32_t sequence;
};

// The vectors need no lock: OnStamp runs on the thread that processes the queue, and the test
// reads them after joining that thread.
class CountingListener {
 public:
  CountingListener(kvEventManager& manager, int32_t queue) : m_manager(manager), m_queue(queue) {
    m_id = manager.RegisterEventer(this, u"Counter");
  }
  void OnStamp() {
    const kvEventManager::CurrentEvent* current = m_manager.GetCurrentEvent(m_queue);
    // A failed ASSERT returns from OnStamp alone and does not stop the test. The stamp is then not
    // stored, so the final count fails as well.
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(current->size, sizeof(Stamp));
    Stamp stamp;
    std::memcpy(&stamp, current->payload, sizeof stamp);
    stamps.push_back(stamp);
    threads.push_back(std::this_thread::get_id());
  }
  int32_t Id() const { return m_id; }

  std::vector<Stamp> stamps;
  std::vector<std::thread::id> threads;

 private:
  kvEventManager& m_manager;
  int32_t m_queue;
  int32_t m_id;
};

TEST(EventThreads, EventsPostedFromManyThreadsArriveInOrderOnTheListenersThread) {
  kvEventManager manager;
  const int32_t queue = manager.CreateQueue();
  int object = 0;
  const int32_t sender = manager.RegisterEventer(&object, u"Posters");
  const int32_t event = manager.RegisterEvent(u"Posters.Stamp", sender);
  CountingListener listener(manager, queue);
  manager.AddListener(event, listener.Id(), &listener, &CountingListener::OnStamp, queue);

  constexpr int kPosters = 4;
  constexpr int kEach = 500;
  std::atomic<bool> postersDone{false};
  std::thread::id listenerThread;
  std::thread consumer([&] {
    // Written by the consumer and read by the test after join, which orders the two accesses
    // without an atomic.
    listenerThread = std::this_thread::get_id();
    while (!postersDone.load()) {
      manager.ProcessQueue(queue);
      std::this_thread::yield();
    }
    // A record may arrive after the last pass of the loop and before the flag is seen. The flag is
    // set once all posters have joined, so this pass finds everything that is left.
    manager.ProcessQueue(queue);
  });
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      for (int i = 0; i < kEach; ++i) {
        Stamp stamp{p, i};
        // The stamp is a local that ends with this iteration, which works because posting copies
        // it.
        manager.PostEvent(event, sender, &stamp, sizeof stamp);
      }
    });
  }
  for (auto& t : posters) t.join();
  postersDone = true;
  consumer.join();

  ASSERT_EQ(listener.stamps.size(), size_t{kPosters * kEach});
  std::vector<int32_t> next(kPosters, 0);
  for (const Stamp& s : listener.stamps) {
    ASSERT_GE(s.poster, 0);
    ASSERT_LT(s.poster, kPosters);
    // Posters may interleave freely, but the stamps of one poster must keep their order. next
    // holds the sequence number expected from each: after 0 and 1 from poster 2, its next stamp
    // must carry 2.
    EXPECT_EQ(s.sequence, next[static_cast<size_t>(s.poster)]++);
  }
  for (const auto& id : listener.threads) EXPECT_EQ(id, listenerThread);
}

TEST(EventThreads, AQueueDestroyedWhileItsThreadProcessesItEndsThatProcessingSafely) {
  kvEventManager manager;
  const int32_t queue = manager.CreateQueue();
  int object = 0;
  const int32_t sender = manager.RegisterEventer(&object, u"S");
  const int32_t event = manager.RegisterEvent(u"S.Block", sender);

  // Holds the worker inside a dispatch while the test destroys the queue. The two events fix the
  // order: the listener enters, the queue is destroyed, the listener goes on.
  struct Blocker {
    kvEventManager* manager = nullptr;
    int32_t queue = -1;
    platform::ManualResetEvent entered, release;
    int calls = 0;
    void OnBlock() {
      ++calls;
      entered.Set();
      release.Wait();
      // Once destroyed, the queue's index finds nothing, though this dispatch goes on.
      EXPECT_EQ(manager->GetCurrentEvent(queue), nullptr);
    }
  } blocker;
  blocker.manager = &manager;
  blocker.queue = queue;
  const int32_t owner = manager.RegisterEventer(&blocker, u"Blocker");
  manager.AddListener(event, owner, &blocker, &Blocker::OnBlock, queue);
  // Both records are queued before the worker starts, so "two" is certainly waiting while "one" is
  // being dispatched.
  manager.PostEvent(event, sender, "one", 3);
  manager.PostEvent(event, sender, "two", 3);

  std::thread worker([&] { manager.ProcessQueue(queue); });
  ASSERT_EQ(blocker.entered.Wait(5000), platform::WaitResult::Signalled);
  manager.DestroyQueue(queue);
  blocker.release.Set();
  worker.join();
  EXPECT_EQ(blocker.calls, 1);  // the second record went with the queue
}

TEST(EventThreads, RegisteringPostingAndUnregisteringFromManyThreadsAtOnceIsSafe) {
  kvEventManager manager;
  const int32_t queue = manager.CreateQueue();
  std::atomic<bool> stop{false};
  std::atomic<int> delivered{0};
  struct Sink {
    std::atomic<int>* delivered;
    // Atomic because the consumer thread counts here while the counter belongs to the test's
    // thread.
    void On() { ++*delivered; }
  } sink{&delivered};
  const int32_t sinkId = manager.RegisterEventer(&sink, u"Sink");
  // This binding lasts for the whole test and keeps Churn.Tick in existence, however often the
  // last sender is unregistered.
  manager.AddListener(u"Churn.Tick", sinkId, &sink, &Sink::On, queue);

  std::thread consumer([&] {
    while (!stop.load()) manager.ProcessQueue(queue);
    manager.ProcessQueue(queue);
  });
  std::vector<std::thread> churners;
  for (int t = 0; t < 4; ++t) {
    churners.emplace_back([&] {
      int object = 0;
      for (int i = 0; i < 300; ++i) {
        const int32_t id = manager.RegisterEventer(&object, u"Churn");
        const int32_t event = manager.RegisterEvent(u"Churn.Tick", id);
        manager.PostEventInt(event, id, i);
        // The record just posted may still be waiting. It is delivered all the same, since the
        // sender's end does not discard it, and so the count must reach 4 * 300 = 1200 exactly.
        manager.UnregisterEventer(id);
      }
    });
  }
  for (auto& t : churners) t.join();
  stop = true;
  consumer.join();
  EXPECT_EQ(delivered.load(), 4 * 300);
}

}  // namespace
