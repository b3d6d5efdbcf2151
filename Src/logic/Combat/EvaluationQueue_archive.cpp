// The evaluation queue's archive: saves and replays carry it, so loading checks what it reads.
#include <set>
#include <vector>

#include "logic/Combat/EvaluationQueue.h"

namespace logic {

namespace {

// While the queue loads, a cross reference must name an object read before it: one that waited
// for a later object would be filled in after a failed load has deleted the evaluation holding it.
class ReferencesToEarlierObjectsOnly {
 public:
  explicit ReferencesToEarlierObjectsOnly(kv::Archive& ar) : m_ar(ar) { m_ar.BlockDeferral(true); }
  ~ReferencesToEarlierObjectsOnly() { m_ar.BlockDeferral(false); }
  ReferencesToEarlierObjectsOnly(const ReferencesToEarlierObjectsOnly&) = delete;
  ReferencesToEarlierObjectsOnly& operator=(const ReferencesToEarlierObjectsOnly&) = delete;

 private:
  kv::Archive& m_ar;
};

}  // namespace

void EvaluationQueue::ObjectInfo::Serialize(kv::Archive& ar) {
  if (ar.IsSaving()) ar.Member("m_evaluations", InHeapOrder(m_evaluations));
  else ar.Member("m_evaluations", m_evaluations);
}

void EvaluationQueue::Serialize(kv::Archive& ar) {
  if (ar.IsSaving()) {
    SortHeap();
    ar.Member("m_heap", m_heap)
        .Member("m_objectInfo", m_objectInfo)
        .Member("m_removed", InHeapOrder(m_removed))
        .Member("m_currentTime", m_currentTime)
        .Member("m_toExecuteAtTime", m_toExecuteAtTime);
    return;
  }
  Clear();
  {
    ReferencesToEarlierObjectsOnly earlierOnly(ar);
    ar.Member("m_heap", m_heap)
        .Member("m_objectInfo", m_objectInfo)
        .Member("m_removed", m_removed)
        .Member("m_currentTime", m_currentTime)
        .Member("m_toExecuteAtTime", m_toExecuteAtTime);
  }
  if (!ar.Failed()) {
    if (const char* fault = FindInconsistency()) ar.MarkFailed("EvaluationQueue::Serialize", fault);
  }
  if (ar.Failed()) {
    Clear();
    return;
  }
  // The stored order is the run order: placements follow it.
  for (const auto& e : m_heap) m_keys.push_back(HeapKey{e->m_time, m_placements++});
}

const char* EvaluationQueue::FindInconsistency() const {
  std::set<const Evaluation*> periodic;
  for (size_t i = 0; i < m_heap.size(); ++i) {
    const Evaluation* e = m_heap[i].get();
    if (e == nullptr) return "a stored periodic evaluation is null";
    if (e->m_heapIndex != static_cast<int32_t>(i)) return "a periodic evaluation's m_heapIndex is not its position";
    if (i > 0 && m_heap[i - 1]->m_time > e->m_time) return "the periodic evaluations' times decrease";
    periodic.insert(e);
  }
  const Evaluation* previous = nullptr;
  for (const auto& e : m_toExecuteAtTime) {
    if (!e) return "a stored one-shot evaluation is null";
    if (previous != nullptr && previous->m_time > e->m_time) return "the one-shot evaluations' times decrease";
    previous = e.get();
  }
  // m_objectInfo must hold exactly the periodic evaluations, each under its own object id.
  size_t registered = 0;
  for (const auto& [objectID, info] : m_objectInfo) {
    if (info.m_evaluations.empty()) return "m_objectInfo holds an object id without evaluations";
    for (const kv::CrossPtr<Evaluation>& e : info.m_evaluations) {
      if (periodic.count(e.get()) == 0) return "m_objectInfo names an evaluation that is not periodic";
      if (e->m_objectID != objectID) return "m_objectInfo holds an evaluation under another object id";
    }
    registered += info.m_evaluations.size();
  }
  if (registered != m_heap.size()) return "a periodic evaluation is missing from m_objectInfo";
  for (const kv::CrossPtr<Evaluation>& e : m_removed) {
    if (periodic.count(e.get()) == 0) return "m_removed names an evaluation that is not periodic";
  }
  return nullptr;
}

}  // namespace logic
