#pragma once
// logic::EvaluationQueue: the simulation tick of a battle. It runs periodic and one-shot
// evaluations in game time, in an order every client reproduces from the same inputs:
// - entries run in ascending time;
// - at equal times every periodic evaluation due then runs before any one-shot one;
// - periodic evaluations of equal time run in the order they were added or rescheduled to that
//   time, one-shot ones in the order they were scheduled;
// - an evaluation removed during a run never runs again (removals are purged before the next
//   periodic step, also within the same time);
// - a periodic evaluation reschedules from its own scheduled time (time + interval); an interval
//   below 1 ms counts as 1 ms.
// The logic messages raised during an evaluation are dispatched right after it.
// The periodic evaluations are kept as a binary heap ordered by (time, placement), where the
// placement counts every addition and rescheduling: that is exactly the order above, at a cost
// logarithmic in the number of evaluations. Each evaluation's m_heapIndex is its position in the
// heap; the archive writes the heap sorted, so the stored positions are the run order.
// Rules: logic thread only, no lock. The queue owns every evaluation handed to it and deletes it
// after its last run, when it is removed, when the queue loads a stored state or is destroyed.
// Evaluations may add, schedule and remove evaluations while they run.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "logic/Core/Evaluation.h"
#include "zorez/Archive/Archive.h"

namespace logic {

class CombatState;

class EvaluationQueue {
 public:
  static constexpr const char* kTypeName = "class logic::EvaluationQueue";

  // The periodic evaluations registered under one object id.
  struct ObjectInfo {
    // Ordered by identity, which the schedule never depends on; archived by heap index.
    std::set<kv::CrossPtr<Evaluation>> m_evaluations;
    // "m_evaluations": the count, then a cross reference to each, in heap order.
    void Serialize(kv::Archive& ar);
  };

  // An empty queue at time 0 whose evaluations run against state.
  explicit EvaluationQueue(CombatState& state);
  // Deletes every evaluation the queue holds, then reports the timing table and empties it.
  ~EvaluationQueue();
  EvaluationQueue(const EvaluationQueue&) = delete;
  EvaluationQueue& operator=(const EvaluationQueue&) = delete;

  // Takes a periodic evaluation and schedules it at its time, behind those already due then. A
  // time of -1 is the next moment: 0 while the current time is 0, else the current time + 1.
  void Add(std::unique_ptr<Evaluation> evaluation);
  // Takes a one-shot evaluation and schedules it at its time, behind those already due then.
  void ScheduleOnce(std::unique_ptr<Evaluation> evaluation);
  // Marks every periodic evaluation of the object id for removal; one-shot ones stay.
  void RemoveObject(uint32_t objectID);
  // Runs everything due up to and including target; the current time is then target. Targets
  // never decrease. Entries at kTimeNever never run.
  void RunUntil(int32_t target);
  // Removes and deletes the first periodic evaluation; nothing when there is none.
  void PopFront();

  // "m_heap", "m_objectInfo", "m_removed", "m_currentTime", "m_toExecuteAtTime". Cross
  // references are written in heap order, so every client writes the same bytes. Loading
  // replaces the whole queue; evaluations must refer only to objects archived before the queue.
  // A stored queue that is not consistent (heap indices, time order, the object table) fails the
  // archive and leaves the queue empty.
  void Serialize(kv::Archive& ar);

  // The current game time in ms.
  int32_t GetCurrentTime() const { return m_currentTime; }
  // The periodic evaluations in run order.
  std::vector<const Evaluation*> PeriodicInRunOrder() const;
  // The one-shot evaluations in run order.
  const std::list<kv::OwnerPtr<Evaluation>>& GetOnce() const { return m_toExecuteAtTime; }
  // How many periodic evaluations are registered under the object id.
  size_t CountRegistered(uint32_t objectID) const;

 private:
  // An entry's place in the order: its time, then the placement counter when it was placed at
  // that time (every addition and rescheduling counts), so among equal times the earlier
  // placement runs first.
  struct HeapKey {
    int32_t time;
    uint64_t placement;
  };
  static bool RunsBefore(const HeapKey& a, const HeapKey& b) {
    return a.time != b.time ? a.time < b.time : a.placement < b.placement;
  }
  // The heap positions in run order.
  std::vector<size_t> PositionsInRunOrder() const;
  void Insert(std::unique_ptr<Evaluation> evaluation);
  // Runs the periodic evaluations due up to and including time; the current time is then time.
  void RunPeriodic(int32_t time);
  // Runs one evaluation at its time and dispatches the messages it raised.
  void Execute(Evaluation& evaluation);
  void PurgeRemoved();
  // The set's evaluations by heap index. Sets of cross references are ordered by address, which
  // differs from one client to the next; the heap order does not, so what is written or removed in
  // this order comes out the same everywhere.
  static std::vector<kv::CrossPtr<Evaluation>> InHeapOrder(const std::set<kv::CrossPtr<Evaluation>>& set);
  void RemoveAt(size_t index);
  void Reschedule(Evaluation& evaluation, int32_t interval);
  void ChangeTime(size_t index, int32_t time);
  // Sift the entry at index toward the front or the back; its new position.
  size_t MoveTowardFront(size_t index);
  size_t MoveTowardBack(size_t index);
  // Saving: sorts the heap into run order (a sorted heap is still a heap).
  void SortHeap();
  void Unregister(Evaluation& evaluation);
  void Clear();
  // Loading: the first inconsistency of the loaded members, null when there is none.
  const char* FindInconsistency() const;

  CombatState& m_state;  // the battle the evaluations run against
  std::vector<kv::OwnerPtr<Evaluation>> m_heap;                  // saved: periodic, a heap; sorted when saved
  std::map<uint32_t, ObjectInfo> m_objectInfo;                   // saved: object id -> its periodic ones
  std::set<kv::CrossPtr<Evaluation>> m_removed;                  // saved: marked for removal
  int32_t m_currentTime = 0;                                     // saved
  std::list<kv::OwnerPtr<Evaluation>> m_toExecuteAtTime;         // saved: one-shot, sorted by time
  std::vector<HeapKey> m_keys;         // derived: the key of each heap position (rebuilt on load)
  uint64_t m_placements = 0;           // derived: placements so far (rebuilt on load)
  bool m_shortIntervalLogged = false;  // not saved: the short-interval record is written once
};

}  // namespace logic
