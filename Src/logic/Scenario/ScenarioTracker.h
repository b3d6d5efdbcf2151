#pragma once
// logic::ScenarioTracker: the mission state (objectives, control points, medals), run periodically
// by its repeater. Only what the combat state calls is here yet: its initialisation from the
// scenario node, its period and step, the medals gained and their storing, and its serializer.
// Reading the mission from the data tree comes with the scenario subsystem.
// Rules: logic thread only; owned by the combat state.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "logic/Combat/MapPoint.h"
#include "logic/Scenario/ScEvent.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

namespace logic {

class CombatState;

class ScenarioTracker {
 public:
  static constexpr const char* kTypeName = "class logic::ScenarioTracker";

  int32_t GetPeriod() { return 100; }
  // One periodic step; nothing yet.
  void Step(CombatState&) {}
  // Reads the mission state from the scenario's node (-1: none).
  void Initialize(int32_t scenarioNodeId) { m_scenarioNodeId = scenarioNodeId; }
  // Stores the medals gained, once per tracker (in a campaign, into the user settings).
  void StoreMedals();
  // The medals gained so far, in award order.
  const std::vector<kv::kvString>& GetMedalsGained() const { return m_medalsGained; }
  // The tracker's saved members; none yet.
  void Serialize(kv::Archive&) {}

  // Records a medal gained (the scenario subsystem's awards).
  void AddMedal(const kv::kvString& medal) { m_medalsGained.push_back(medal); }
  int32_t GetScenarioNodeId() const { return m_scenarioNodeId; }

  // The upgrade and modifier names recorded for a combatant, in record order; empty for none.
  const std::vector<kv::kvString>& getCombatantUpgrades(int32_t combatantID) const;
  const std::vector<kv::kvString>& getCombatantModifiers(int32_t combatantID) const;
  void addCombatantUpgrade(int32_t combatantID, const kv::kvString& name) { m_upgrades[combatantID].push_back(name); }
  void addCombatantModifier(int32_t combatantID, const kv::kvString& name) { m_modifiers[combatantID].push_back(name); }
  // The tracker's own pass over its upgrade records before the battle's are re-applied; it only
  // counts the passes yet (its records come with the scenario subsystem).
  void prepareUpgrades() { ++m_prepareCount; }
  int32_t GetPrepareCount() const { return m_prepareCount; }
  int32_t GetStoreCount() const { return m_storeCount; }

  // Reinforcement prices by company prototype data name. Until the mission's offers are read
  // here, a price exists only when set; scaling a name without one changes nothing.
  void SetReinforcementPrice(const kv::kvString& dataName, int32_t price) { m_reinforcementPrices[dataName] = price; }
  // The price, -1 when none is set.
  int32_t GetReinforcementPrice(const kv::kvString& dataName) const;
  // The price becomes floor(price x factor).
  void ScaleReinforcementPrice(const kv::kvString& dataName, float factor);

  // The enabled reinforcement point of the combatant nearest to the point (straight distance
  // until paths price it; the first on ties), its index in pointIndex; without points the point
  // itself and index -1. Until the mission's points are read here, only those set are known.
  MapPoint findNearestReinforcementPoint(int32_t combatantID, MapPoint point, int32_t& pointIndex, bool flag) const;
  void SetReinforcementPoints(int32_t combatantID, std::vector<MapPoint> points) {
    m_reinforcementPoints[combatantID] = std::move(points);
  }

  // Takes ownership of the event; the tracker keeps the last kKeptEvents events and deletes the
  // one it overwrites. Null is ignored.
  void postEvent(ScEventBasic* event);
  static constexpr size_t kKeptEvents = 8;
  // The kept events, oldest first.
  std::vector<const ScEventBasic*> GetRecentEvents() const;

 private:
  int32_t m_scenarioNodeId = -1;
  std::vector<kv::kvString> m_medalsGained;
  int32_t m_storeCount = 0;  // 0 or 1
  std::map<int32_t, std::vector<kv::kvString>> m_upgrades;   // by combatant id
  std::map<int32_t, std::vector<kv::kvString>> m_modifiers;  // by combatant id
  int32_t m_prepareCount = 0;
  std::map<kv::kvString, int32_t> m_reinforcementPrices;
  std::map<int32_t, std::vector<MapPoint>> m_reinforcementPoints;  // by combatant id  // by company prototype data name
  std::array<std::unique_ptr<ScEventBasic>, kKeptEvents> m_events;  // a ring
  size_t m_nextEvent = 0;  // the ring's slot the next event goes to
};

}  // namespace logic
