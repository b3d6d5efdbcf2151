#include "logic/Combat/EvaluationQueue.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "logic/Game/LogicMessages.h"
#include "zorez/Log/kvLog.h"

namespace logic {

EvaluationQueue::EvaluationQueue(CombatState& state) : m_state(state) {}

EvaluationQueue::~EvaluationQueue() { Clear(); }

void EvaluationQueue::Clear() {
  // Taken out first: an evaluation's destructor finds the queue already empty.
  std::vector<kv::OwnerPtr<Evaluation>> heap;
  std::list<kv::OwnerPtr<Evaluation>> once;
  heap.swap(m_heap);
  once.swap(m_toExecuteAtTime);
  m_objectInfo.clear();
  m_removed.clear();
  m_currentTime = 0;
  m_placements = 0;
}

bool EvaluationQueue::RunsBefore(const Evaluation& a, const Evaluation& b) {
  if (a.m_time != b.m_time) return a.m_time < b.m_time;
  return a.m_placement < b.m_placement;
}

// ----- scheduling -------------------------------------------------------------------------------

void EvaluationQueue::Add(std::unique_ptr<Evaluation> evaluation) {
  if (!evaluation) return;
  if (evaluation->m_time == -1) {
    // The next moment; at the very start that is 0 itself, so the battle's first step runs them.
    evaluation->m_time = m_currentTime == 0 ? 0 : (m_currentTime == kTimeNever ? kTimeNever : m_currentTime + 1);
  }
  Insert(std::move(evaluation));
}

void EvaluationQueue::Insert(std::unique_ptr<Evaluation> evaluation) {
  Evaluation& e = *evaluation;
  e.m_placement = m_placements++;
  e.m_heapIndex = static_cast<int32_t>(m_heap.size());
  m_heap.push_back(std::move(evaluation));
  MoveTowardFront(m_heap.size() - 1);
  m_objectInfo[e.m_objectID].m_evaluations.insert(&e);
}

void EvaluationQueue::ScheduleOnce(std::unique_ptr<Evaluation> evaluation) {
  if (!evaluation) return;
  // Behind every entry due at the same or an earlier time; new entries mostly go near the end.
  auto position = m_toExecuteAtTime.end();
  while (position != m_toExecuteAtTime.begin() && (*std::prev(position))->m_time > evaluation->m_time) --position;
  m_toExecuteAtTime.insert(position, std::move(evaluation));
}

void EvaluationQueue::RemoveObject(uint32_t objectID) {
  auto it = m_objectInfo.find(objectID);
  if (it == m_objectInfo.end()) return;
  for (const kv::CrossPtr<Evaluation>& e : it->second.m_evaluations) m_removed.insert(e);
}

size_t EvaluationQueue::CountRegistered(uint32_t objectID) const {
  auto it = m_objectInfo.find(objectID);
  return it == m_objectInfo.end() ? 0 : it->second.m_evaluations.size();
}

std::vector<const Evaluation*> EvaluationQueue::PeriodicInRunOrder() const {
  std::vector<const Evaluation*> order;
  order.reserve(m_heap.size());
  for (const auto& e : m_heap) order.push_back(e.get());
  std::sort(order.begin(), order.end(), [](const Evaluation* a, const Evaluation* b) { return RunsBefore(*a, *b); });
  return order;
}

// ----- running ----------------------------------------------------------------------------------

void EvaluationQueue::RunUntil(int32_t target) {
  while (!m_toExecuteAtTime.empty()) {
    auto first = m_toExecuteAtTime.begin();
    const int32_t time = (*first)->m_time;
    if (time > target || time == kTimeNever) break;
    RunPeriodic(time);  // list iterators survive what the periodic evaluations schedule meanwhile
    std::unique_ptr<Evaluation> once = std::move(*first);
    m_toExecuteAtTime.erase(first);
    Execute(*once);
  }
  RunPeriodic(target);
}

void EvaluationQueue::RunPeriodic(int32_t time) {
  for (;;) {
    PurgeRemoved();
    if (m_heap.empty()) break;
    Evaluation& e = *m_heap.front();
    if (e.m_time > time || e.m_time == kTimeNever) break;
    Execute(e);
    const int32_t interval = e.GetPeriod();
    if (interval == kTimeNever) RemoveAt(static_cast<size_t>(e.m_heapIndex));
    else Reschedule(e, interval);
  }
  m_currentTime = time;
}

void EvaluationQueue::Execute(Evaluation& evaluation) {
  if (evaluation.m_time != kTimeNever) m_currentTime = evaluation.m_time;
  evaluation.Run(m_state);
  DispatchLogicMessages();
}

void EvaluationQueue::Reschedule(Evaluation& evaluation, int32_t interval) {
  if (interval < 1) {
    // An interval of 0 or below would run the same evaluation at the same time forever.
    if (!m_shortIntervalLogged) {
      kv::kvLog::ErrorA("%s: an evaluation of object id %u asked for an interval of %d ms; intervals "
                        "below 1 ms count as 1 ms",
                        "EvaluationQueue::RunPeriodic", evaluation.m_objectID, interval);
      m_shortIntervalLogged = true;
    }
    interval = 1;
  }
  const int64_t next = static_cast<int64_t>(evaluation.m_time) + interval;
  ChangeTime(static_cast<size_t>(evaluation.m_heapIndex),
             next >= kTimeNever ? kTimeNever : static_cast<int32_t>(next));
}

// ----- removing ---------------------------------------------------------------------------------

void EvaluationQueue::PopFront() {
  if (!m_heap.empty()) RemoveAt(0);
}

void EvaluationQueue::PurgeRemoved() {
  if (m_removed.empty()) return;
  std::set<kv::CrossPtr<Evaluation>> removed;
  removed.swap(m_removed);
  // Every marked evaluation is still in the heap: one that left it was unmarked then.
  for (const kv::CrossPtr<Evaluation>& e : removed) RemoveAt(static_cast<size_t>(e->m_heapIndex));
}

void EvaluationQueue::RemoveAt(size_t index) {
  Unregister(*m_heap[index]);
  const size_t last = m_heap.size() - 1;
  if (index != last) SwapEntries(index, last);
  kv::OwnerPtr<Evaluation> gone = std::move(m_heap.back());
  m_heap.pop_back();
  if (index < m_heap.size()) {
    // The former last entry keeps its key; only its position changes.
    Evaluation& moved = *m_heap[index];
    MoveTowardFront(index);
    MoveTowardBack(static_cast<size_t>(moved.m_heapIndex));
  }
  gone.reset();
}

void EvaluationQueue::Unregister(Evaluation& evaluation) {
  auto it = m_objectInfo.find(evaluation.m_objectID);
  if (it != m_objectInfo.end()) {
    it->second.m_evaluations.erase(&evaluation);
    if (it->second.m_evaluations.empty()) m_objectInfo.erase(it);
  }
  m_removed.erase(&evaluation);
  evaluation.m_heapIndex = -1;
}

// ----- heap positions ---------------------------------------------------------------------------

void EvaluationQueue::ChangeTime(size_t index, int32_t time) {
  Evaluation& e = *m_heap[index];
  e.m_time = time;
  e.m_placement = m_placements++;  // behind every evaluation already waiting at that time
  MoveTowardFront(index);
  MoveTowardBack(static_cast<size_t>(e.m_heapIndex));
}

void EvaluationQueue::MoveTowardFront(size_t index) {
  while (index > 0) {
    const size_t parent = (index - 1) / 2;
    if (!RunsBefore(*m_heap[index], *m_heap[parent])) break;
    SwapEntries(index, parent);
    index = parent;
  }
}

void EvaluationQueue::MoveTowardBack(size_t index) {
  const size_t size = m_heap.size();
  for (;;) {
    const size_t left = 2 * index + 1;
    if (left >= size) break;
    size_t first = left;
    if (left + 1 < size && RunsBefore(*m_heap[left + 1], *m_heap[left])) first = left + 1;
    if (!RunsBefore(*m_heap[first], *m_heap[index])) break;
    SwapEntries(index, first);
    index = first;
  }
}

void EvaluationQueue::SwapEntries(size_t a, size_t b) {
  std::swap(m_heap[a], m_heap[b]);
  m_heap[a]->m_heapIndex = static_cast<int32_t>(a);
  m_heap[b]->m_heapIndex = static_cast<int32_t>(b);
}

void EvaluationQueue::SortHeap() {
  std::sort(m_heap.begin(), m_heap.end(),
            [](const kv::OwnerPtr<Evaluation>& a, const kv::OwnerPtr<Evaluation>& b) { return RunsBefore(*a, *b); });
  for (size_t i = 0; i < m_heap.size(); ++i) m_heap[i]->m_heapIndex = static_cast<int32_t>(i);
}

}  // namespace logic
