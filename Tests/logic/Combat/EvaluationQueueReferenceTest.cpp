// The queue against a literal model of the scheduling it reproduces: a vector kept sorted by
// time with adjacent swaps (an entry moved toward the front stops behind equal times, one moved
// toward the back passes them), a front pop that swaps in the last entry, removals moved to the
// front at the smallest time and popped. Random battles must run in exactly the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/logic/Combat/EvaluationTestTypes.h"

namespace {

using eval_test::Probe;
using eval_test::Trace;
using logic::kTimeNever;
using Strings = std::vector<std::string>;

struct Task {
  std::string name;
  int32_t time = 0;
  int32_t period = kTimeNever;
  uint32_t objectID = 0;
  uint32_t removes = 0;  // the object id its run removes, 0 for none
};

// m_heap stays sorted by time, with equal times in the order they arrived there, so index 0 is the
// next to run. One-shots wait in a list of their own.
class ModelQueue {
 public:
  void Add(Task task) {
    if (task.time == -1) task.time = m_current == 0 ? 0 : m_current + 1;
    m_heap.push_back(std::make_unique<Task>(std::move(task)));
    MoveTowardFront(m_heap.size() - 1);
  }
  void ScheduleOnce(Task task) {
    // Stepping past equal times as well puts a new one-shot behind those scheduled earlier for the
    // same moment.
    auto it = m_once.begin();
    while (it != m_once.end() && it->time <= task.time) ++it;
    m_once.insert(it, std::move(task));
  }
  // This only marks the tasks. The running task may be among them, so deletion waits for the next
  // Purge. One-shots are not affected.
  void RemoveObject(uint32_t id) {
    for (auto& t : m_heap)
      if (t->objectID == id) m_removed.insert(t.get());
  }
  void RunUntil(int32_t target) {
    while (!m_once.empty() && m_once.front().time <= target) {
      RunPeriodic(m_once.front().time);
      // The task is copied because pop_front destroys the list's own entry before Execute uses it.
      Task once = m_once.front();
      m_once.pop_front();
      Execute(once);
    }
    RunPeriodic(target);
  }
  Strings trace;

 private:
  void Execute(const Task& t) {
    m_current = t.time;
    trace.push_back(t.name + "@" + std::to_string(t.time));
    if (t.removes != 0) RemoveObject(t.removes);
  }
  void RunPeriodic(int32_t time) {
    for (;;) {
      // Purging before every look at the front keeps a task marked by the previous run from
      // running at the same time.
      Purge();
      if (m_heap.empty() || m_heap[0]->time > time) break;
      Task& t = *m_heap[0];
      Execute(t);
      if (t.period == kTimeNever) {
        PopFront();
      } else {
        // At least 1 is added, so a task at 40 with period 0 moves to 41 and the loop can end.
        t.time += std::max(t.period, 1);
        MoveTowardBack(0);
      }
    }
    // The clock reaches the requested time even when the last task ran earlier or none ran.
    m_current = time;
  }
  void Purge() {
    // PopFront erases from m_removed: walk a copy.
    const std::set<Task*> removed = m_removed;
    // The set is ordered by address, but the result does not depend on that: taking one task out
    // leaves the others in their sequence.
    for (Task* t : removed) {
      auto it = std::find_if(m_heap.begin(), m_heap.end(), [t](const auto& p) { return p.get() == t; });
      if (it == m_heap.end()) continue;
      // The smallest possible time carries the task past all the others to the front, where
      // PopFront can take it.
      t->time = std::numeric_limits<int32_t>::min();
      MoveTowardFront(static_cast<size_t>(it - m_heap.begin()));
      PopFront();
    }
    m_removed.clear();
  }
  void PopFront() {
    // The mark has to go before pop_back deletes the task, or m_removed would keep a dangling
    // pointer when a task that removes itself also leaves.
    m_removed.erase(m_heap[0].get());
    // The order survives the swap: A, B, C, D becomes D, B, C, and D, having the latest time, then
    // moves back to give B, C, D.
    std::swap(m_heap.front(), m_heap.back());
    m_heap.pop_back();
    if (!m_heap.empty()) MoveTowardBack(0);
  }
  void MoveTowardFront(size_t i) {
    for (; i > 0 && m_heap[i - 1]->time > m_heap[i]->time; --i) std::swap(m_heap[i - 1], m_heap[i]);
  }
  void MoveTowardBack(size_t i) {
    // The <= passes equal times: a task moved from 100 to 200 in front of 100 and 200 ends up
    // behind both.
    for (; i + 1 < m_heap.size() && m_heap[i + 1]->time <= m_heap[i]->time; ++i) std::swap(m_heap[i + 1], m_heap[i]);
  }

  // Swapping moves only the pointers, so the task addresses held in m_removed stay valid.
  std::vector<std::unique_ptr<Task>> m_heap;
  std::list<Task> m_once;
  std::set<Task*> m_removed;
  int32_t m_current = 0;
};

// Feeds the same task to the queue and the model.
class Twins {
 public:
  Twins() { eval_test::SetTraceClock(&m_queue); }
  ~Twins() { eval_test::SetTraceClock(nullptr); }
  void Add(const Task& t) {
    auto probe = std::make_unique<Probe>(t.name, t.time, t.period, t.objectID);
    // The action removes from the queue alone, because the model handles t.removes in its own
    // Execute.
    if (t.removes != 0) probe->action = [this, id = t.removes] { m_queue.RemoveObject(id); };
    m_queue.Add(std::move(probe));
    m_model.Add(t);
  }
  void ScheduleOnce(const Task& t) {
    auto command = eval_test::MarkAt(t.name, t.time);
    if (t.removes != 0)
      static_cast<eval_test::Mark*>(command->GetRunnable())->action = [this, id = t.removes] { m_queue.RemoveObject(id); };
    m_queue.ScheduleOnce(std::move(command));
    m_model.ScheduleOnce(t);
  }
  void RemoveObject(uint32_t id) {
    m_queue.RemoveObject(id);
    m_model.RemoveObject(id);
  }
  // Runs both; the queue's trace, which the model's must equal.
  Strings RunUntil(int32_t target) {
    Trace().clear();
    m_model.trace.clear();
    m_queue.RunUntil(target);
    m_model.RunUntil(target);
    return Trace();
  }
  const Strings& ModelTrace() const { return m_model.trace; }

 private:
  logic::CombatState m_state;
  logic::EvaluationQueue m_queue{m_state};
  ModelQueue m_model;
};

TEST(EvaluationQueueModel, RandomBattlesRunInTheModelsOrder) {
  for (uint32_t seed = 1; seed <= 80; ++seed) {
    std::mt19937 random(seed);
    // The standard fixes the output of mt19937, and a plain modulo keeps the picks the same on
    // every platform, so a failing seed can be repeated.
    auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    auto task = [&](int32_t n, int32_t earliest) {
      Task t;
      t.name = "t" + std::to_string(n);
      // One in eight asks for the next moment. The rest fall on steps of 10 from 0 to 290 after
      // the earliest time, which makes equal times frequent.
      t.time = pick(8) == 0 ? -1 : earliest + 10 * pick(30);
      const int32_t periods[] = {10, 20, 50, 100, 100, 150, 0, kTimeNever};
      t.period = periods[pick(8)];
      t.objectID = static_cast<uint32_t>(1 + pick(6));
      t.removes = pick(10) == 0 ? static_cast<uint32_t>(1 + pick(6)) : 0;
      return t;
    };
    Twins twins;
    int32_t now = 0, n = 0;
    for (int32_t i = 0; i < 25; ++i) twins.Add(task(n++, 0));
    for (int32_t step = 0; step < 12; ++step) {
      for (int32_t i = pick(4); i > 0; --i) twins.Add(task(n++, now));
      for (int32_t i = pick(4); i > 0; --i) {
        Task once = task(n++, now + 1);
        // One-shots lie 1 to 191 after now, so none is scheduled in the past.
        once.time = now + 1 + 10 * pick(20);
        twins.ScheduleOnce(once);
      }
      if (pick(5) == 0) twins.RemoveObject(static_cast<uint32_t>(1 + pick(6)));
      // The step can be 0, which runs the queue again to the time it already has.
      now += 10 * pick(25);
      const Strings ran = twins.RunUntil(now);
      ASSERT_EQ(ran, twins.ModelTrace()) << "seed " << seed << ", step " << step;
    }
  }
}

}  // namespace
