#include "logic/Combat/EvaluationQueue.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "app/Hooks/Diagnostics.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/GameTweakables.h"
#include "logic/Combat/CombatState.h"
#include "logic/Core/LogicMessages.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {
// Children per heap entry (four measured slower than two under a battle's load).
constexpr size_t kHeapArity = 2;
}  // namespace

EvaluationQueue::EvaluationQueue(CombatState& state) : m_state(state) {}

EvaluationQueue::~EvaluationQueue() {
  Clear();
  // A battle's end is where the timed scopes of its run are reported.
  _DbgTimeClerk::DumpInfo(true);
}

void EvaluationQueue::Clear() {
  // Taken out first: an evaluation's destructor finds the queue already empty.
  std::vector<kv::OwnerPtr<Evaluation>> heap;
  std::list<kv::OwnerPtr<Evaluation>> once;
  heap.swap(m_heap);
  once.swap(m_toExecuteAtTime);
  m_objectInfo.clear();
  m_removed.clear();
  m_keys.clear();
  m_currentTime = 0;
  m_placements = 0;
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
  m_keys.push_back(HeapKey{e.m_time, m_placements++});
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

std::vector<size_t> EvaluationQueue::PositionsInRunOrder() const {
  std::vector<size_t> order(m_heap.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [this](size_t a, size_t b) { return RunsBefore(m_keys[a], m_keys[b]); });
  return order;
}

std::vector<const Evaluation*> EvaluationQueue::PeriodicInRunOrder() const {
  std::vector<const Evaluation*> order;
  order.reserve(m_heap.size());
  for (size_t position : PositionsInRunOrder()) order.push_back(m_heap[position].get());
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
    if (m_heap.empty() || m_keys.front().time > time || m_keys.front().time == kTimeNever) break;
    Evaluation& e = *m_heap.front();
    Execute(e);
    const int32_t interval = e.GetPeriod();
    if (interval == kTimeNever) RemoveAt(static_cast<size_t>(e.m_heapIndex));
    else Reschedule(e, interval);
  }
  m_currentTime = time;
}

void EvaluationQueue::Execute(Evaluation& evaluation) {
  if (evaluation.m_time != kTimeNever) m_currentTime = evaluation.m_time;
  // The display's battle report places what this step queues at the step's game time.
  dsp::CmdQueue::getInstance()->SetBattleTime(m_currentTime);
  evaluation.Run(m_state);
  // Debugging two clients that drift apart: the first step whose checksum differs shows where.
  if (dsp::GetGameTweakables().dump_on_crc_fail > 2)
    kv::kvLog::Message(u"CRC: %X\t Time: %d", m_state.CalcCRC(15), m_state.GetTime());
  m_state.m_messageBus.Dispatch();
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
  // From the scheduled time, not from whenever the run ended; past the end of time is never.
  const size_t index = static_cast<size_t>(evaluation.m_heapIndex);
  const int64_t next = static_cast<int64_t>(m_keys[index].time) + interval;
  ChangeTime(index, next >= kTimeNever ? kTimeNever : static_cast<int32_t>(next));
}

// ----- removing ---------------------------------------------------------------------------------

void EvaluationQueue::PopFront() {
  if (!m_heap.empty()) RemoveAt(0);
}

void EvaluationQueue::PurgeRemoved() {
  if (m_removed.empty()) return;
  // Removed in heap order: each removal moves other entries, so the order decides the layout that
  // later runs, saves and checksums see.
  const std::vector<kv::CrossPtr<Evaluation>> removed = InHeapOrder(m_removed);
  m_removed.clear();
  // Every marked evaluation is still in the heap: one that left it was unmarked then.
  for (const kv::CrossPtr<Evaluation>& e : removed) RemoveAt(static_cast<size_t>(e->m_heapIndex));
}

std::vector<kv::CrossPtr<Evaluation>> EvaluationQueue::InHeapOrder(const std::set<kv::CrossPtr<Evaluation>>& set) {
  std::vector<kv::CrossPtr<Evaluation>> ordered(set.begin(), set.end());
  std::sort(ordered.begin(), ordered.end(), [](const kv::CrossPtr<Evaluation>& a, const kv::CrossPtr<Evaluation>& b) {
    return a->GetHeapIndex() < b->GetHeapIndex();
  });
  return ordered;
}

void EvaluationQueue::RemoveAt(size_t index) {
  Unregister(*m_heap[index]);
  kv::OwnerPtr<Evaluation> gone = std::move(m_heap[index]);
  const size_t last = m_heap.size() - 1;
  if (index != last) {
    // The last entry fills the gap with its own key; only its position changes.
    m_heap[index] = std::move(m_heap[last]);
    m_keys[index] = m_keys[last];
    m_heap[index]->m_heapIndex = static_cast<int32_t>(index);
  }
  m_heap.pop_back();
  m_keys.pop_back();
  if (index < m_heap.size()) MoveTowardBack(MoveTowardFront(index));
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
  m_heap[index]->m_time = time;
  m_keys[index] = HeapKey{time, m_placements++};  // behind every evaluation already waiting then
  MoveTowardBack(MoveTowardFront(index));
}

// Both sifts carry the moving entry in hand and shift the others into the hole it leaves (a swap
// with the empty hole, so nothing is deleted on the way); comparisons read only the key array.
size_t EvaluationQueue::MoveTowardFront(size_t index) {
  const HeapKey key = m_keys[index];
  kv::OwnerPtr<Evaluation> moving = std::move(m_heap[index]);
  while (index > 0) {
    const size_t parent = (index - 1) / kHeapArity;
    if (!RunsBefore(key, m_keys[parent])) break;
    m_keys[index] = m_keys[parent];
    m_heap[index].swap(m_heap[parent]);
    m_heap[index]->m_heapIndex = static_cast<int32_t>(index);
    index = parent;
  }
  m_keys[index] = key;
  m_heap[index].swap(moving);
  m_heap[index]->m_heapIndex = static_cast<int32_t>(index);
  return index;
}

size_t EvaluationQueue::MoveTowardBack(size_t index) {
  const size_t size = m_heap.size();
  const HeapKey key = m_keys[index];
  kv::OwnerPtr<Evaluation> moving = std::move(m_heap[index]);
  for (;;) {
    const size_t child = kHeapArity * index + 1;
    if (child >= size) break;
    size_t first = child;
    const size_t end = std::min(child + kHeapArity, size);
    for (size_t c = child + 1; c < end; ++c) {
      if (RunsBefore(m_keys[c], m_keys[first])) first = c;
    }
    if (!RunsBefore(m_keys[first], key)) break;
    m_keys[index] = m_keys[first];
    m_heap[index].swap(m_heap[first]);
    m_heap[index]->m_heapIndex = static_cast<int32_t>(index);
    index = first;
  }
  m_keys[index] = key;
  m_heap[index].swap(moving);
  m_heap[index]->m_heapIndex = static_cast<int32_t>(index);
  return index;
}

void EvaluationQueue::SortHeap() {
  const std::vector<size_t> order = PositionsInRunOrder();
  std::vector<kv::OwnerPtr<Evaluation>> heap(m_heap.size());
  std::vector<HeapKey> keys(m_keys.size());
  for (size_t i = 0; i < order.size(); ++i) {
    heap[i] = std::move(m_heap[order[i]]);
    keys[i] = m_keys[order[i]];
    heap[i]->m_heapIndex = static_cast<int32_t>(i);
  }
  m_heap.swap(heap);
  m_keys.swap(keys);
}

}  // namespace logic
