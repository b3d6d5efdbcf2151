#pragma once
// logic::ScenarioTracker: the mission state (objectives, control points, medals), run periodically
// by its repeater ("Repeater_ScenarioTracker", which its initialisation adds to the battle's
// evaluation queue). Only what the combat state calls is here yet: its initialisation from the
// scenario node, its period and step, the medals gained and their storing, and its serializer.
// Reading the mission from the data tree comes with the scenario subsystem.
// Rules: logic thread only; owned by the combat state.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "logic/Core/PointT.h"
#include "logic/Core/Repeater.h"
#include "logic/Scenario/ScEvent.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

namespace logic {

class CombatState;
class CompanyPrototype;
class ControlPoint;
class EvaluationQueue;

class ScenarioTracker {
 public:
  static constexpr const char* kTypeName = "class logic::ScenarioTracker";

  int32_t GetPeriod() { return 100; }
  // One periodic step; nothing yet.
  void Step(CombatState&) {}
  // Reads the mission state from the scenario's node (-1: none) and adds the tracker's repeater
  // to the battle's queue: its first run one millisecond on, then every period. A new battle's
  // start only: a loaded battle's queue brings the repeater back.
  void Initialize(int32_t scenarioNodeId, EvaluationQueue& queue);
  // Stores the medals gained, once per tracker (in a campaign, into the user settings).
  void StoreMedals();
  // The medals gained so far, in award order.
  const std::vector<kv::kvString>& GetMedalsGained() const { return m_medalsGained; }
  // The tracker's saved members: the reinforcement state below ("m_money", "m_freeReinforcements",
  // "m_companyLimits", "m_pendingWithoutPoint", "m_reinforcementPoints") and
  // "m_combatantCompanies".
  void Serialize(kv::Archive& ar);

  // Records a medal gained (the scenario subsystem's awards).
  void AddMedal(const kv::kvString& medal) { m_medalsGained.push_back(medal); }
  int32_t GetScenarioNodeId() const { return m_scenarioNodeId; }

  // The upgrade and modifier names recorded for a combatant, in record order; empty for none.
  const std::vector<kv::kvString>& getCombatantUpgrades(int32_t combatantID) const;
  const std::vector<kv::kvString>& getCombatantModifiers(int32_t combatantID) const;
  void addCombatantUpgrade(int32_t combatantID, const kv::kvString& name) { m_upgrades[combatantID].push_back(name); }
  void addCombatantModifier(int32_t combatantID, const kv::kvString& name) { m_modifiers[combatantID].push_back(name); }
  // The upgrade joins the list of a combatant of the current battle; nothing for one that is not
  // in it. The name "UserProfile" stands for the current campaign's stored upgrades: nothing
  // outside the campaign game mode, and nothing yet inside it (the campaign's settings come with
  // the scenario subsystem).
  void AddUpgrade(int32_t combatantID, const kv::kvString& name);
  // The modifier joins the script modifiers of a combatant of the current battle; nothing for
  // one that is not in it.
  void AddModifier(int32_t combatantID, const kv::kvString& name);
  // Hands the control point to the combatant (-1: nobody) with its income and scores. Nothing for
  // a point that does not exist or its current owner; no control points are read yet, so nothing.
  void ChangeControlPointCombatant(int32_t controlPointID, int32_t combatantID);
  // The tracker's own pass over its upgrade records before the battle's are re-applied; it only
  // counts the passes yet (its records come with the scenario subsystem).
  void prepareUpgrades() { ++m_prepareCount; }
  int32_t GetPrepareCount() const { return m_prepareCount; }
  int32_t GetStoreCount() const { return m_storeCount; }

  // Reinforcement prices by company prototype data name. Until the mission's offers are read
  // here, a price exists only when set; scaling a name without one changes nothing.
  void SetReinforcementPrice(const kv::kvString& dataName, int32_t price);
  // The price, -1 when none is set.
  int32_t GetReinforcementPrice(const kv::kvString& dataName) const;
  // The price becomes floor(price x factor).
  void ScaleReinforcementPrice(const kv::kvString& dataName, float factor);

  // An offer as the support commands read it: its company prototype (null when the data name
  // names none) and, per combatant, the direction its support arrives from.
  struct Reinforcement {
    const CompanyPrototype* companyPrototype = nullptr;
    std::map<int32_t, float> supportDirections;  // degrees, by combatant id
    // The combatant's direction in degrees; 0 when none is set.
    float GetSupportDirection(int32_t combatantID) const;
  };
  // The offer of the data name (one exists once its price is set), or null.
  const Reinforcement* getReinforcementByName(const kv::kvString& dataName) const;
  // Sets the direction (degrees) the combatant's support of that offer arrives from; makes no offer.
  void SetSupportDirection(int32_t combatantID, const kv::kvString& dataName, float degrees);
  // The arrival direction in degrees of the combatant's support of that name; a name without one
  // (not a support) logs "Company - %s, not support direction param." and gives 0.
  float getSupportDirection(int32_t combatantID, const kv::kvString& dataName) const;

  // Enters the company in the company set of a combatant of the current battle; nothing for one
  // that is not in it.
  void addCombatantCompany(int32_t combatantID, int32_t companyID);
  // The companies entered for the combatant, ascending; empty for none.
  const std::set<int32_t>& GetCombatantCompanies(int32_t combatantID) const;

  // Reinforcements. Until the mission's offers, money and reinforcement points are read here, a
  // combatant has what was set below: no offer (so nothing can be bought), no money, no limit and
  // no reinforcement point. An offer is a company prototype data name with a price.
  void SetMoney(int32_t combatantID, int32_t money) { m_money[combatantID] = money; }
  int32_t GetMoney(int32_t combatantID) const;
  void SetFreeReinforcements(int32_t combatantID, const kv::kvString& dataName, int32_t count) {
    m_freeReinforcements[{combatantID, dataName}] = count;
  }
  int32_t GetFreeReinforcements(int32_t combatantID, const kv::kvString& dataName) const;
  // The most companies the combatant may have, those on their way included; none set: no limit.
  void SetCompanyLimit(int32_t combatantID, int32_t limit) { m_companyLimits[combatantID] = limit; }
  // Adds an enabled reinforcement point for the combatant; its index.
  int32_t AddReinforcementPoint(int32_t combatantID, common::PointT<float> point);
  // Replaces the combatant's reinforcement points by these, indexed in this order.
  void SetReinforcementPoints(int32_t combatantID, const std::vector<common::PointT<float>>& points);
  // Whether the combatant may buy the offer now: it exists; free: a free reinforcement of it is
  // left; else its price does not exceed the money; and the combatant's companies plus those on
  // their way stay below its limit.
  bool canBuy(int32_t combatantID, const kv::kvString& dataName, bool free) const;
  // canBuy, then takes a free reinforcement or the price; false (nothing taken) when refused.
  bool buyReinforcement(int32_t combatantID, const kv::kvString& dataName, bool free);
  // The combatant's reinforcement point nearest to the point (straight-line distance until the
  // paths come with the scenario subsystem; the first one on ties) with its index, or the point
  // itself and index -1 when it has none. The flag is the scenario subsystem's (which points
  // count); the points set here all do.
  common::PointT<float> findNearestReinforcementPoint(int32_t combatantID, common::PointT<float> point,
                                                      int32_t& pointIndex, bool flag = false) const;
  // Records the current game time on the combatant's point; nothing for a point it does not have.
  void TouchReinforcementPoint(int32_t combatantID, int32_t pointIndex, int32_t now);
  // The game time recorded on the point; now - 6001 for -1, a point the combatant does not have,
  // or one never touched.
  int32_t GetReinforcementPointTime(int32_t combatantID, int32_t pointIndex, int32_t now) const;
  // One company more or less on its way through the point (never below 0).
  void addPendingReinforcement(int32_t combatantID, int32_t pointIndex);
  void removePendingReinforcement(int32_t combatantID, int32_t pointIndex);
  // The companies on their way for the combatant, and through one of its points.
  int32_t GetPendingReinforcements(int32_t combatantID) const;
  int32_t GetPendingReinforcements(int32_t combatantID, int32_t pointIndex) const;
  // A point's time before anything arrived there: long enough ago for the next arrival.
  static constexpr int32_t kPointNeverTouched = 6001;

  // Control points and teams, as the computer player reads them. No control points or teams are
  // read yet: no point (null), no ids, no point near any place (-1) and no team (-1).
  const ControlPoint* getControlPoint(int32_t id) const;
  const std::vector<int32_t>& getControlPointIds() const;
  int32_t findControlPointAt(float x, float y) const;
  int32_t getTeamId(int32_t combatantId) const;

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
  std::map<kv::kvString, int32_t> m_reinforcementPrices;  // by company prototype data name
  std::map<kv::kvString, Reinforcement> m_reinforcements;  // by company prototype data name
  std::map<int32_t, std::set<int32_t>> m_combatantCompanies;  // by combatant id
  struct ReinforcementPoint {
    int32_t combatantID = -1;
    common::PointT<float> point;
    bool touched = false;
    int32_t time = 0;     // game time of the last arrival, when touched
    int32_t pending = 0;  // companies on their way through it
    // "combatantID", "point", "touched", "time", "pending".
    void Serialize(kv::Archive& ar);
  };
  // The combatant's point of that index, or null.
  ReinforcementPoint* FindPoint(int32_t combatantID, int32_t pointIndex);
  const ReinforcementPoint* FindPoint(int32_t combatantID, int32_t pointIndex) const;
  std::map<int32_t, int32_t> m_money;  // by combatant id
  std::map<std::pair<int32_t, kv::kvString>, int32_t> m_freeReinforcements;  // by (combatant, data name)
  std::map<int32_t, int32_t> m_companyLimits;  // by combatant id
  std::map<int32_t, int32_t> m_pendingWithoutPoint;  // by combatant id: on their way, point -1
  // Indexed per combatant in the order added: a combatant's point i is its i-th entry here.
  std::vector<ReinforcementPoint> m_reinforcementPoints;
  std::array<std::unique_ptr<ScEventBasic>, kKeptEvents> m_events;  // a ring
  size_t m_nextEvent = 0;  // the ring's slot the next event goes to
};

template <>
inline constexpr const char* eval::kRepeaterTypeName<ScenarioTracker> =
    "class logic::eval::Repeater<class logic::ScenarioTracker>";

}  // namespace logic
