#pragma once
// The mission HUD's other gatherers:
// - gatherer::WaypointGatherer copies, for every group of one combatant, the waypoints and attack
//   targets of each order of the group's queue into a waypoint container;
// - gatherer::PathGatherer plans path tasks that the interface posts (at most 5 a run, lowest
//   sort key first) and one reinforcement path request at a time, on the battle's own planner;
// - gatherer::CountdownGatherer keeps, per company with long-reload rocket weapons, when its
//   reload cycle started and how long it lasts.
// Rules: Gather on the logic thread; the interface reads the copies under GetLock, the path
// gatherer's calls but RemoveTask expect the caller to hold it (RemoveTask takes it itself), the
// countdown lookups lock by themselves. The path gatherer plans without its lock, so the
// interface may post, take or replace work meanwhile; the tasks being planned are out of its
// reach then. Planning only reads the battle and never creates its planner, so planning on one
// client leaves nothing behind that the simulation reads.
// Ownership: a posted task and a set request belong to the path gatherer until handed back by
// TakeResults or TakeRequestResult.
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "logic/Core/PointT.h"
#include "ui/Gatherers/CompanyPathContainer.h"
#include "ui/Gatherers/GathererBase.h"

namespace gatherer {

class WaypointGatherer : public GathererBase {
 public:
  explicit WaypointGatherer(int32_t combatantID) : m_combatantID(combatantID) {}
  // Nothing is copied while the game time stands still (the changed flag is then cleared).
  void Gather(logic::CombatState& state) override;
  // Under the lock.
  const waypoints::CompanyPathContainer& GetContainer() const { return m_container; }

 protected:
  // Test support: the container as a run leaves it.
  waypoints::CompanyPathContainer& ContainerForTests() { return m_container; }

 private:
  int32_t m_combatantID;
  waypoints::CompanyPathContainer m_container;
  int32_t m_lastGameTime = 0;
};

struct PathTask {
  int32_t id = -1;
  float startX = -1.0f;
  float startY = -1.0f;
  float endX = 0.0f;
  float endY = 0.0f;
  bool active = false;
  std::list<common::PointT<float>> points;
  int32_t layer = 1;  // 0 infantry, 1 default, 2 light vehicles and guns
  float radius = -1.0f;
  int32_t sortKey = 0;
  int32_t resultIndex = -1;
};

class PathGatherer : public GathererBase {
 public:
  // States of a run.
  static constexpr int32_t kIdle = 0;
  static constexpr int32_t kTaking = 1;
  static constexpr int32_t kPlanning = 2;
  static constexpr int32_t kStoring = 3;
  static constexpr size_t kTasksPerRun = 5;
  // Sum of the coordinate differences below which two points are the same.
  static constexpr float kSamePoint = 0.025f;
  // A middle point whose detour is below this is dropped.
  static constexpr float kDetour = 3.0f;

  void Gather(logic::CombatState& state) override;

  // Appends the task; a pending one with the same id and the same start and end is replaced.
  void AddTask(std::unique_ptr<PathTask> task);
  // Moves the finished tasks to out (the caller owns them).
  void TakeResults(std::list<std::unique_ptr<PathTask>>& out);
  void ClearTasks() { m_pending.clear(); }
  // The task becomes the reinforcement request; the old request and result are deleted.
  void SetRequest(std::unique_ptr<PathTask> task);
  void ClearRequest();
  // Takes the lock: deletes the pending tasks of the id when idle; nothing while it plans; an
  // error record in any other state.
  void RemoveTask(int32_t id);
  std::unique_ptr<PathTask> TakeRequestResult() { return std::move(m_result); }
  int32_t GetState() const { return m_state.load(std::memory_order_acquire); }
  const std::list<std::unique_ptr<PathTask>>& GetPending() const { return m_pending; }

  // Drops every middle point whose detour (|PQ| + |QR| - |PR|) is below kDetour, pass after pass.
  static void SimplifyPoints(std::list<common::PointT<float>>& points);

 protected:
  // Test support: the state word as a run in progress leaves it.
  void ForceStateForTests(int32_t state) { SetState(state); }
  // Test support: the pending single request and the undelivered single result.
  std::unique_ptr<PathTask>& RequestSlotForTests() { return m_request; }
  std::unique_ptr<PathTask>& ResultSlotForTests() { return m_result; }

 private:
  // Plans the tasks on the battle's planner; without one they are deleted.
  static void Plan(logic::CombatState& state, std::list<std::unique_ptr<PathTask>>& tasks);
  void SetState(int32_t state) { m_state.store(state, std::memory_order_release); }

  std::list<std::unique_ptr<PathTask>> m_pending;
  std::list<std::unique_ptr<PathTask>> m_finished;
  std::atomic<int32_t> m_state{kIdle};
  std::unique_ptr<PathTask> m_request;
  std::unique_ptr<PathTask> m_result;
};

class CountdownGatherer : public GathererBase {
 public:
  // The weapons whose reload is at least this long get a countdown, in ms.
  static constexpr int32_t kLongReload = 30000;
  struct Countdown {
    int32_t start = 0;     // game ms
    int32_t duration = 0;  // ms
    int32_t generation = 0;
  };

  void Gather(logic::CombatState& state) override;
  // Locks: for kind 1 and a company whose cycle runs at the last run's game time, its length and
  // what is left of it, in seconds.
  bool GetCountdown(int32_t companyID, int32_t kind, float& duration, float& remaining) const;
  // Locks: remaining / duration of GetCountdown while some is left, else 0.
  float GetRemainingFraction(int32_t companyID, int32_t kind) const;
  // Under the lock.
  const std::map<int32_t, Countdown>& GetCountdowns() const { return m_countdowns; }
  // Grows with every run after which some company's answer may differ: a cycle added, restarted
  // or gone, or the game time moved while a cycle ran. A drawing of the answers stays right while
  // it stays the same. Any thread, without the lock.
  uint32_t GetVersion() const { return m_version.load(std::memory_order_acquire); }

 private:
  // Whether the cycle runs at the game time, as GetCountdown answers.
  static bool Runs(const Countdown& countdown, int32_t now) {
    return countdown.start != 0 && countdown.duration != 0 && now >= countdown.start &&
           now <= countdown.start + countdown.duration;
  }

  std::map<int32_t, Countdown> m_countdowns;
  std::atomic<uint32_t> m_version{0};
  int32_t m_now = 0;
  int32_t m_generation = 0;
  std::atomic<bool> m_any{false};  // whether m_countdowns holds any, written under the lock
};

}  // namespace gatherer
