#pragma once
// gatherer::CombatProperties: the mission state the HUD shows beside the battle: who counts whom
// as an enemy, each combatant's money, company limit and purchase options, the control points,
// the objectives, the scenario events raised since the last run and the named purchase counters.
// Rules: Gather on the logic thread under the lock, for the whole run; every reader holds the
// lock (GetLock) while it looks a record up and copies what it needs. Code that also needs the
// companies gatherer takes that gatherer's lock first. The changed flag is never set: readers look
// at the data whenever they draw.
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "logic/Scenario/ScEvent.h"
#include "ui/Gatherers/GathererBase.h"
#include "zorez/Text/kvString.h"

namespace gatherer {

struct PurchaseOption {
  bool available = false;
  bool canBuy = false;
  int32_t companyPrototypeIndex = -1;
  int32_t count = 0;
  float reloadRatio = 1.0f;
  int32_t reloadRemaining = 0;  // ms
};

struct CombatantData {
  int32_t combatantID = -1;
  int32_t raceID = -1;  // race prototype index
  float allMoney = 0.0f;
  float currentMoney = 0.0f;
  int32_t companyLimit = -1;
  int32_t companiesInPurchase = 0;
  int32_t companiesOnField = 0;
  std::vector<PurchaseOption> purchaseOptions;
  std::set<int32_t> teamControlPoints;
};

struct ControlPointData {
  kv::kvString name;
  kv::kvString description;
  int32_t remainingResources = 0;
  int32_t owner = -1;
  int32_t capturedInfo = -1;
  int32_t controlPointID = -1;
  bool captureFlag = false;
  bool hidden = false;
  bool isObjective = false;
  int32_t objectiveID = -1;
  float x = 0.0f;
  float y = 0.0f;
  std::list<int32_t> reinforcementPrototypes;
};

struct ObjectiveData {
  int32_t type = 0;
  int32_t state = 0;
  int32_t third = 0;
  int32_t objectiveID = -1;
  kv::kvString name;
};

class CombatProperties : public GathererBase {
 public:
  void Gather(logic::CombatState& state) override;

  // Whether the combatant with id column counts the one with id row as an enemy; false for ids
  // outside the matrix or not live at the last run.
  bool IsEnemy(int32_t row, int32_t column) const;
  const CombatantData* FindCombatant(int32_t combatantID) const;
  const ControlPointData* FindControlPoint(int32_t controlPointID) const;
  float GetCurrentMoney(int32_t combatantID) const;
  float GetAllMoney(int32_t combatantID) const;
  // The purchase price the tracker keeps for the company prototype of that name (0 when none);
  // the copy is renewed only when the catalogue's size changes.
  int32_t GetNamedCounter(const kv::kvString& name) const;
  // The copies of the scenario events raised since the previous run.
  const std::vector<std::unique_ptr<logic::ScEventBasic>>& GetEvents() const { return m_events; }
  // The same, for the HUD that takes them over (under the lock): each is shown once.
  std::vector<std::unique_ptr<logic::ScEventBasic>>& GetEvents() { return m_events; }
  const std::map<int32_t, ObjectiveData>& GetObjectives() const { return m_objectives; }
  const std::map<int32_t, ControlPointData>& GetControlPoints() const { return m_controlPoints; }
  // The game time of the last run, ms; read without the lock as well.
  int32_t GetGameTime() const { return m_gameTime.load(std::memory_order_acquire); }

 protected:
  // Test support: the combatant's record (made when missing), a named counter and the game time,
  // as a run leaves them.
  CombatantData& CombatantForTests(int32_t combatantID) { return m_combatants[combatantID]; }
  ControlPointData& ControlPointForTests(int32_t controlPointID) { return m_controlPoints[controlPointID]; }
  ObjectiveData& ObjectiveForTests(int32_t objectiveID) { return m_objectives[objectiveID]; }
  void SetNamedCounterForTests(const kv::kvString& name, int32_t value) { m_namedCounters[name] = value; }
  void SetGameTimeForTests(int32_t milliseconds) { m_gameTime.store(milliseconds, std::memory_order_release); }

 private:
  std::vector<int32_t> m_enemies;  // row-major, m_size x m_size
  int32_t m_size = 0;
  std::map<int32_t, ControlPointData> m_controlPoints;
  std::map<int32_t, CombatantData> m_combatants;
  std::map<int32_t, ObjectiveData> m_objectives;
  std::atomic<int32_t> m_gameTime{0};
  logic::ScEventCursor m_eventCursor;
  std::vector<std::unique_ptr<logic::ScEventBasic>> m_events;
  std::map<kv::kvString, int32_t> m_namedCounters;
};

}  // namespace gatherer
