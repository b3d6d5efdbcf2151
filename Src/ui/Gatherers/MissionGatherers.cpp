/*
 * Copies parts of the live combat state into data the mission interface can read on its own
 * thread: order waypoints and attack targets, planned paths, and reload cycles. The waypoint copy
 * is rebuilt from nothing whenever the game time has moved, while the countdown map lives on
 * between runs and is pruned by a generation number. Path planning moves its work out of the
 * shared lists under the lock, plans it unlocked and locks again to hand the results back; a state
 * word tells RemoveTask which phase is running.
 */
#include "ui/Gatherers/MissionGatherers.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Movement/PathPlanner.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Orders/OrdersManager.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponData.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Log/kvLog.h"

namespace gatherer {

namespace {

constexpr int32_t kRocketClassBit = 0x1000000;

float ManhattanDistance(float ax, float ay, float bx, float by) { return std::fabs(ax - bx) + std::fabs(ay - by); }

float Distance(const common::PointT<float>& a, const common::PointT<float>& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Start and end have to match separately. Offsets of 0.01 in x and 0.01 in y sum to 0.02 and count
// as the same point; 0.02 and 0.01 sum to 0.03 and do not.
bool SameEnds(const PathTask& a, const PathTask& b) {
  return ManhattanDistance(a.startX, a.startY, b.startX, b.startY) < PathGatherer::kSamePoint &&
         ManhattanDistance(a.endX, a.endY, b.endX, b.endY) < PathGatherer::kSamePoint;
}

}  // namespace

// ---- waypoints ----

void WaypointGatherer::Gather(logic::CombatState& state) {
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  const int32_t now = state.GetTime();
  // The remembered time starts at 0, so a run at game time 0 also counts as standing still and
  // leaves the container empty.
  if (now == m_lastGameTime) {
    SetChanged(false);
    return;
  }
  m_lastGameTime = now;
  SetChanged(true);
  m_container.Clear();
  for (const auto entry : state.m_groups) {
    const logic::Group* group = entry.second;
    if (group == nullptr || group->getCombatantId() != m_combatantID) continue;
    for (const auto& order : group->m_Orders.orders()) {
      for (int32_t companyID : group->m_companies) {
        const logic::Company* company = state.GetCompany(companyID);
        if (company == nullptr) continue;
        // The transported flag alone does not hide a company's orders: it is skipped only when at
        // least one of its two transport ids is set.
        if ((company->m_companyState & logic::Company::kStateTransported) != 0 &&
            !(company->m_transportCompany == -1 && company->m_nLastTransportCompany == -1))
          continue;
        for (const common::PointT<float>& point : order->getWaypoints(companyID)) {
          waypoints::Waypoint waypoint;
          waypoint.x = point.x;
          waypoint.y = point.y;
          waypoint.confirmed = true;
          m_container.AddWaypoint(companyID, waypoint);
        }
        // Called once per order and company even when the order gave no waypoints, so an order
        // that has only targets still reaches the container.
        m_container.AddAttackTargets(companyID, order->getTargetCompanies(companyID));
      }
    }
  }
}

// ---- paths ----

void PathGatherer::AddTask(std::unique_ptr<PathTask> task) {
  if (task == nullptr) return;
  // Only pending tasks are compared. Replacing in place keeps the task's position but brings in
  // the new sort key, layer and radius; a repeat of a task already being planned or finished is
  // queued and planned again.
  for (std::unique_ptr<PathTask>& pending : m_pending) {
    if (pending->id == task->id && SameEnds(*pending, *task)) {
      pending = std::move(task);
      return;
    }
  }
  m_pending.push_back(std::move(task));
}

// Splicing relinks the nodes without copying a task, appends them after whatever out already holds
// and leaves the finished list empty.
void PathGatherer::TakeResults(std::list<std::unique_ptr<PathTask>>& out) { out.splice(out.end(), m_finished); }

void PathGatherer::SetRequest(std::unique_ptr<PathTask> task) {
  // A result left from the old request could otherwise be taken for the answer to the new one.
  m_result.reset();
  m_request = std::move(task);
}

void PathGatherer::ClearRequest() {
  m_request.reset();
  m_result.reset();
}

void PathGatherer::RemoveTask(int32_t id) {
  // Under the lock the logic thread is either idle or planning: the pending list is ours.
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  switch (const int32_t state = GetState()) {
    case kIdle:
      m_pending.remove_if([id](const std::unique_ptr<PathTask>& task) { return task->id == id; });
      break;
    // The removal is not remembered: pending tasks with this id stay listed, are planned later and
    // arrive through TakeResults.
    case kPlanning:
      break;
    case kTaking:
    case kStoring:
      kv::kvLog::ErrorA("gatherer::PathGatherer::RemoveTask - can't use function, when gatherer is locked: %d", state);
      break;
    default:
      kv::kvLog::ErrorA("gatherer::PathGatherer::RemoveTask - unknown state: %d", state);
      break;
  }
}

// The first and last points stay, because only a point with a neighbour on both sides is tested.
// Between (0,0) and (20,0), the point (10,1) costs about 10.05 + 10.05 - 20 = 0.1 and goes;
// (10,10) costs about 8.3 and stays.
void PathGatherer::SimplifyPoints(std::list<common::PointT<float>>& points) {
  for (bool removed = true; removed;) {
    removed = false;
    for (auto p = points.begin(); p != points.end();) {
      auto q = std::next(p);
      if (q == points.end()) break;
      auto r = std::next(q);
      if (r == points.end()) break;
      if (Distance(*p, *q) + Distance(*q, *r) - Distance(*p, *r) < kDetour) {
        // Erasing from a list leaves p and r valid. Going on from r means r itself is not judged
        // in this pass; the next pass measures it against its new neighbours, and the passes end
        // when one removes nothing.
        points.erase(q);
        removed = true;
        p = r;
      } else {
        p = q;
      }
    }
  }
}

void PathGatherer::Plan(logic::CombatState& state, std::list<std::unique_ptr<PathTask>>& tasks) {
  // Never GetRoadPathFinder: making the planner on one client only is a change to that battle.
  const PathPlanner* planner = state.PeekRoadPathFinder();
  if (planner == nullptr) {
    // Gather reads the emptied list as the outcome: a request then yields a null result, and a
    // batch adds nothing to the finished list.
    tasks.clear();
    return;
  }
  for (std::unique_ptr<PathTask>& task : tasks) {
    task->points.clear();
    // A task that starts where it ends is kept with no points, so it is still handed back to
    // whoever posted it.
    if (ManhattanDistance(task->startX, task->startY, task->endX, task->endY) < kSamePoint) continue;
    // The default radius of -1 becomes 0 here.
    const logic::PathCostContext context{state.m_pMap, state.m_grid.get(), std::max(task->radius, 0.0f), task->layer};
    std::list<common::PointT<float>> checked;
    task->points = planner->planPoints(task->layer, {{task->startX, task->startY}, {task->endX, task->endY}}, context,
                                       false, checked);
    SimplifyPoints(task->points);
  }
}

void PathGatherer::Gather(logic::CombatState& state) {
  std::unique_ptr<PathTask> request;
  std::list<std::unique_ptr<PathTask>> work;
  {
    std::lock_guard<std::recursive_mutex> guard(GetLock());
    SetState(kTaking);
    // A request goes before the batch and takes the whole run; pending tasks wait for the next
    // one.
    if (m_request != nullptr) {
      request = std::move(m_request);
    } else if (m_pending.empty()) {
      SetState(kIdle);
      return;
    } else {
      // The list sort is stable, so tasks with equal keys keep their place in the queue.
      m_pending.sort([](const std::unique_ptr<PathTask>& a, const std::unique_ptr<PathTask>& b) {
        return a->sortKey < b->sortKey;
      });
      auto end = m_pending.begin();
      // The minimum keeps the iterator from running past the end: of 7 pending tasks 5 are taken
      // and 2 stay, of 3 all are taken.
      std::advance(end, static_cast<long>(std::min(kTasksPerRun, m_pending.size())));
      work.splice(work.end(), m_pending, m_pending.begin(), end);
    }
    SetState(kPlanning);
  }

  if (request != nullptr) {
    const logic::ScenarioTracker* tracker = state.m_scenarioTracker.get();
    int32_t index = -1;
    const common::PointT<float> end{request->endX, request->endY};
    const common::PointT<float>* start =
        tracker != nullptr ? tracker->findNearestReinforcementPoint(request->id, &end, &index, request->layer) : nullptr;
    // Without a tracker or a point found, the request is dropped with the local pointer and no
    // result appears.
    if (start != nullptr && index != -1) {
      request->startX = start->x;
      request->startY = start->y;
      request->resultIndex = index;
      std::list<std::unique_ptr<PathTask>> single;
      single.push_back(std::move(request));
      Plan(state, single);
      std::lock_guard<std::recursive_mutex> guard(GetLock());
      m_result = single.empty() ? nullptr : std::move(single.front());
      // A request set while this one was planned makes this result stale.
      if (m_request != nullptr) m_result.reset();
    }
  } else {
    Plan(state, work);
    std::lock_guard<std::recursive_mutex> guard(GetLock());
    SetState(kStoring);
    m_finished.splice(m_finished.end(), work);
    // Only a batch raises the changed flag; the result of a request has to be looked for through
    // TakeRequestResult.
    SetChanged(true);
  }
  SetState(kIdle);
}

// ---- countdowns ----

void CountdownGatherer::Gather(logic::CombatState& state) {
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  const int32_t before = m_now;
  m_now = state.GetTime();
  ++m_generation;
  // Whether an answer may differ after this run: a cycle that ran before or runs now at a moved
  // time, or a cycle added, restarted or gone.
  bool moved = false;
  if (m_now != before) {
    // Checked against the old and the new time before the map changes, so that a cycle ending
    // between two runs counts too. With start 1000 and duration 40000, going from 40900 to 41100
    // passes the end at 41000 and sets moved.
    for (const auto& [id, countdown] : m_countdowns) moved = moved || Runs(countdown, before) || Runs(countdown, m_now);
  }
  for (const auto entry : state.m_companies) {
    const logic::Company* company = entry.second;
    if (company == nullptr) continue;
    const logic::UnitPrototype* prototype = company->getUnitPrototype();
    if (prototype == nullptr || (prototype->unit_class & kRocketClassBit) == 0) continue;
    auto found = m_countdowns.find(company->m_companyID);
    bool hasWeapon = false;
    int32_t start = 0;
    int32_t duration = 0;
    for (int32_t unitID : company->m_units) {
      const logic::Unit* unit = state.GetUnit(unitID);
      if (unit == nullptr) continue;
      for (const logic::WeaponData& record : unit->m_WeaponsData) {
        const logic::UnitWeaponInfo& weapon = logic::WeaponOf(record);
        if (weapon.reload_time < kLongReload) continue;
        // The duration is fixed when the company is first entered, by the first long-reload weapon
        // met; the other weapons only contribute their start times.
        if (!hasWeapon && found == m_countdowns.end())
          duration = unit->getPrototype()->ready_time + weapon.max_delay_time + weapon.post_fire_time +
                     weapon.pre_fire_time + weapon.reload_time;
        hasWeapon = true;
        // The latest start among all the company's long-reload weapons is the one that counts.
        start = std::max(start, record.startCountdownTime);
      }
    }
    // Leaving before the generation is stamped lets the sweep below delete an entry whose company
    // has lost its last such weapon.
    if (!hasWeapon) continue;
    if (found == m_countdowns.end()) {
      m_countdowns[company->m_companyID] = {start, duration, m_generation};
      SetChanged(true);
      moved = true;
      continue;
    }
    // A start of 0 does not overwrite a known one, so the last cycle stays on record.
    if (start != 0 && start != found->second.start) {
      found->second.start = start;
      SetChanged(true);
      moved = true;
    }
    found->second.generation = m_generation;
  }
  // Entries not stamped in this run belong to companies that are gone or no longer qualify.
  const size_t gone = std::erase_if(m_countdowns, [this](const auto& item) { return item.second.generation != m_generation; });
  if (gone != 0) moved = true;
  if (moved) m_version.fetch_add(1, std::memory_order_acq_rel);
  m_any.store(!m_countdowns.empty(), std::memory_order_release);
}

bool CountdownGatherer::GetCountdown(int32_t companyID, int32_t kind, float& duration, float& remaining) const {
  // Every company button asks each frame: without any countdown the answer needs no lock (it is
  // the one a read just before a run that adds one would give).
  if (kind != 1 || !m_any.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  auto it = m_countdowns.find(companyID);
  if (it == m_countdowns.end()) return false;
  const Countdown& countdown = it->second;
  // Both ends of the cycle are inclusive. With start 1000 and duration 40000, time 11000 gives 30
  // of 40 seconds left, and time 41000 still answers true with 0 left.
  if (countdown.start == 0 || countdown.duration == 0 || m_now < countdown.start ||
      m_now > countdown.start + countdown.duration)
    return false;
  remaining = static_cast<float>(countdown.start + countdown.duration - m_now) * 0.001f;
  duration = static_cast<float>(countdown.duration) * 0.001f;
  return true;
}

float CountdownGatherer::GetRemainingFraction(int32_t companyID, int32_t kind) const {
  float duration = 0.0f;
  float remaining = 0.0f;
  // Once remaining is above 0, duration is too, so the division below cannot be by zero; 30 of 40
  // seconds gives 0.75.
  if (!GetCountdown(companyID, kind, duration, remaining) || remaining <= 0.0f || duration < 0.0f) return 0.0f;
  return remaining / duration;
}

}  // namespace gatherer
