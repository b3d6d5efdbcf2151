#pragma once
// logic::ScenarioTracker: the mission state of one battle: the combatants' mission records
// (money, income, teams, upgrades), the control points, the objectives with their timers, the
// reinforcement points, the catalogue of purchasable reinforcements, the off-map support settings,
// the medals and the last scenario events.
//
// The combat state creates it, starts it (Initialize: its repeater, "Repeater_ScenarioTracker",
// runs tick every 100 ms of game time), saves, loads and checksums it (serialize) and deletes it.
// The tick, unless the game has ended: control-point capture, control-point income, support
// reload, objective timers, each over the same interval (game time - m_lastUpdateTime), then the
// time is stored. After endGame a tick changes nothing, not even the stored time.
//
// Rules: logic thread only; no lock of its own. Every container is ordered and iterated in key
// order, so every client computes the same. The combat state reaches its tracker directly; code
// outside a battle step (the console) uses g_scenarioTracker and does nothing when it is null.
// Failed lookups log one record and answer none, 0, -1 or false; nothing here throws.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/PointT.h"
#include "logic/Core/Repeater.h"
#include "logic/Scenario/BuyingInfo.h"
#include "logic/Scenario/CombatantInfo.h"
#include "logic/Scenario/ControlPoint.h"
#include "logic/Scenario/ScEvent.h"
#include "logic/Scenario/ScenarioRecords.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

class LuaState;

namespace logic {

class CombatState;
class CompanyPrototype;

class ScenarioTracker : public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::ScenarioTracker";
  // The tick's period in ms of game time.
  static constexpr int32_t kPeriod = 100;
  // Slots of the scenario event ring.
  static constexpr int32_t kEventRingSize = 8;
  // The combatant id that addresses every combatant.
  static constexpr int32_t ALL_COMBATANT = -2;

  // Off-map support settings of a combatant or a race.
  struct OffMapReinfInfo {
    static constexpr const char* kTypeName = "struct logic::ScenarioTracker::OffMapReinfInfo";
    int32_t aviationReloadTime = 0;
    int32_t artilleryReloadTime = 0;
    int32_t aviationDirection = 0;
    int32_t artilleryDirection = 0;
    // "aviationReloadTime", "artilleryReloadTime", "aviationDirection", "artilleryDirection".
    void Serialize(kv::Archive& ar);
  };

  // Empty, not ended; the ring has its 8 empty slots; sets g_scenarioTracker.
  ScenarioTracker();
  // Clears g_scenarioTracker, resets, frees the rest.
  virtual ~ScenarioTracker();
  ScenarioTracker(const ScenarioTracker&) = delete;
  ScenarioTracker& operator=(const ScenarioTracker&) = delete;

  // ---- life cycle (ScenarioTracker.cpp) ----
  // Resets, then, when the data tree knows the scenario node, gives the ring its 8 empty slots,
  // adds the tracker's repeater to the battle's queue (due at the next moment) and stores the
  // battle's time; false (nothing started) for an unknown node. Reading the mission from the node
  // comes with the mission set-up.
  bool Initialize(int32_t scenarioNodeId, CombatState& state);
  // Frees the owned records (control points, combatants, catalogue, events; the ring keeps its
  // slots, the next post goes to slot 0) and clears the reinforcement points and objectives.
  // Medals, the end flag, the stored time, the off-map and race tables and the captions stay.
  void reset();
  int32_t GetPeriod() const { return kPeriod; }
  // One step (see above).
  void tick(CombatState& state);
  // Ends the mission once: from now on the tick does nothing.
  void endGame();
  bool isEndGame() const { return m_isEndGame; }
  // Records a medal given in this mission: appended to the given list, inserted in the held set.
  void giveMedal(const kv::kvString& medal);
  const std::vector<kv::kvString>& getLastGivenMedals() const { return m_lastGivenMedalList; }
  const std::set<kv::kvString>& getPlayerMedals() const { return m_playerMedalSet; }
  int32_t GetLastUpdateTime() const { return m_lastUpdateTime; }
  const std::vector<kv::kvString>& getStatisticCaptions() const { return m_statisticCaptions; }

  // ---- saved form (ScenarioTracker_archive.cpp) ----
  // Saves or loads every member but the event ring and the captions; loading resets first and
  // leaves the ring empty. A load fails when a combatant's control-point set or the id list names
  // a point that was not loaded.
  void serialize(kv::Archive& ar);
  void Serialize(kv::Archive& ar) { serialize(ar); }

  // ---- scenario events (ScenarioTracker.cpp) ----
  // Stores the event (the tracker owns it) in the slot at the write position, deleting the one
  // it replaces; returns it. Null is ignored.
  ScEventBasic* postEvent(ScEventBasic* event);
  int32_t GetEventRingPos() const { return m_eventRingPos; }
  // The event in a slot, null when empty or out of range.
  const ScEventBasic* GetRingEvent(int32_t slot) const;

  // ---- records as the mission set-up fills them (ScenarioTracker_records.cpp) ----
  // The combatant's record, made (17 statistics at 0) when missing.
  CombatantInfo& insertCombatant(int32_t combatantId);
  // Makes the control point of the description, as the set-up does: owner = the description's
  // combatant, an owner that has a record holds it (its side's money grows by the point's), a
  // presence entry per combatant record; appended to the id list. Null (logged) for a null
  // description or an id that is taken.
  ControlPoint* insertControlPoint(std::unique_ptr<ControlPointInfo> info);
  // The objective's record, made as the set-up makes it (not opened, no timer) when missing.
  MissionObjectiveInfo& insertObjective(int32_t objectiveId);
  // Appends a point to the side's list (combatant id, or team id in a team game).
  void insertReinforcementPoint(int32_t sideKey, const ReinforcementPoint& point);
  // Enters a catalogue entry under the company name; null (logged) for null or a taken name.
  BuyingInfo* insertBuyingInfo(const kv::kvString& companyName, std::unique_ptr<BuyingInfo> entry);
  OffMapReinfInfo& offMapReinfByCombatant(int32_t combatantId) { return m_offMapReinfByCombatant[combatantId]; }
  OffMapReinfInfo& offMapReinfByRace(int32_t raceId) { return m_offMapReinfByRace[raceId]; }
  RaceTHeadInfo& race2HeadInfo(const kv::kvString& race) { return m_race2HeadInfo[race]; }

  // ---- queries and setters (ScenarioTracker_queries.cpp) ----
  const CombatantInfo* getCombatantInfo(int32_t combatantId) const;
  const MissionObjectiveInfo* getObjective(int32_t objectiveId) const;
  const BuyingInfo* getBuyingInfo(const kv::kvString& companyName) const;

  // Control points. Lookups by id; a point loaded without description is left out of the
  // position search and the objective marks.
  const ControlPoint* getControlPoint(int32_t id) const;
  ControlPoint* getControlPoint(int32_t id);
  const std::vector<int32_t>& getControlPointIds() const { return m_controlPointIDs; }
  // The first visible point, in id order, whose centre is at most 10 from (x, y); -1 for none.
  int32_t findControlPointAt(float x, float y) const;
  bool isVisibleControlPoint(int32_t id) const;
  void setMoneyPerSecond(int32_t id, float rate);
  float getMoneyPerSecond(int32_t id) const;
  // maxResource = cap, never below the money used; the owner's allMoney follows (visible points).
  void setMaxMoneyForCP(int32_t id, float cap);
  // Remaining and used resources, truncated.
  int32_t getMoneyWithCP(int32_t id) const;
  int32_t getUsedMoneyWithCP(int32_t id) const;

  // Combatants and money; an unknown combatant answers 0 (or -1 for team and limit).
  int32_t getCurrentMoney(int32_t combatantId) const;
  float getCurrentMoneyFloat(int32_t combatantId) const;
  float getAllMoneyFloat(int32_t combatantId) const;
  // Adds the amount to the combatant's money, or every combatant's for ALL_COMBATANT.
  void giveMoney(int32_t combatantId, int32_t amount);
  // The console's "shop money": giveMoney on g_scenarioTracker, unless there is none or the
  // current game mode keeps the shop off (multiplayer).
  static void consoleGiveMoney(int32_t combatantId, int32_t amount);
  int32_t getTeamId(int32_t combatantId) const;
  int32_t getCompanyLimit(int32_t combatantId) const;
  // Paratroop companies in the air + purchases not carried out yet.
  int32_t getPendingCompanyCount(int32_t combatantId) const;
  // The combatant's companies in the battle that count toward its limit.
  int32_t countLimitedCompanies(int32_t combatantId) const;
  // A company counts unless it is technical, an aircraft, neutral, or in state 0x200 or 0x4;
  // state 0x800 counts always. A company the battle does not have does not.
  bool countsTowardCompanyLimit(int32_t companyId) const;
  // The combatant's upgrades and modifiers, in name order; empty for a combatant without record.
  const std::set<kv::kvString>& getUpgrades(int32_t combatantId) const;
  const std::set<kv::kvString>& getModifiers(int32_t combatantId) const;
  // Whether the interface offers the entry to the combatant now.
  bool isPurchasePossible(int32_t combatantId, const BuyingInfo& entry) const;

  // Objectives. An unknown id: state 0; a state change does nothing.
  int32_t getObjectiveState(int32_t objectiveId) const;
  // A real change posts kind 8 (state 3), 9 (state 1) or 10 (state 2); states 1 and 2 unmark the
  // attached control points, 3 marks them.
  void ChangeObjectiveState(int32_t objectiveId, int32_t state);

  // Reinforcement points, by side (team id in a team game, else combatant id).
  // ALL_COMBATANT: the point ids in every side. Every matching point of the side is switched.
  void EnableReinforcementPoint(int32_t combatantId, int32_t pointId, bool enable);
  const ReinforcementPoint* getReinforcementPoint(int32_t combatantId, int32_t pointId) const;
  // The side's points, or null.
  const std::vector<ReinforcementPoint>* getTeamInfo(int32_t combatantId) const;
  // Walks the other sides' points (sides in key order): the point at index, index + 1, true; at
  // the end null, index 0, false.
  bool nextOtherReinforcementPoint(int32_t combatantId, int32_t& index, const ReinforcementPoint*& point) const;

  // ---- objective timers (ScenarioTracker_timers.cpp) ----
  // Starts the objective's timer: seconds x 1000 truncated, not paused. The function to call at
  // expiry must be a plain identifier (or empty: nothing is called); anything else, and null,
  // logs "ScenarioTracker::setTimer: Invalid timerLuaFunction name." and keeps the old name, the
  // timer started all the same. Text from peers and saves is never run as code.
  void setTimer(int32_t objectiveId, float seconds, const kv::kvString* functionName);
  // The countdown over the tick's interval, objectives in id order: an expired timer becomes -1
  // and calls its function (with the script helper) at once, the state switched off on an error;
  // an opened objective marks its attached control points.
  void updateTimers(CombatState& state);
  // Seconds left (-0.001 when none runs); 0 for an unknown objective.
  float getTimer(int32_t objectiveId) const;
  void StopTimer(int32_t objectiveId);
  void PauseTimer(int32_t objectiveId, bool pause);
  // The script state timers call; null (the default): the local game client's.
  void setTimerLuaState(LuaState* state) { m_timerLuaState = state; }

  // ---- what the mission script's control commands apply (ScenarioTracker_script.cpp) ----
  // Shows or hides the control point (nothing when unknown or already so): showing resets its
  // capture; the owner's allMoney loses or regains the point's remaining resources and its team's
  // enabling count of the point's catalogue entries follows; a dsp::cmd::ShowControlPoint is queued.
  void showControlPoint(int32_t pointId, bool show);
  // Adds the point to the objective's attached control points; nothing for an unknown objective.
  void attachObjectiveControlPoint(int32_t objectiveId, int32_t pointId);
  // Removes the point from the objective's set, and clears the point's mark when it is marked for
  // this objective (a mark for another objective stays).
  void detachObjectiveControlPoint(int32_t objectiveId, int32_t pointId);
  // Appends an enabled point to the combatant's side; in a team game an unknown combatant logs
  // "ScenarioTracker::CreateReinforcementPoint: Invalid combatant or team ID.".
  void CreateReinforcementPoint(int32_t combatantId, int32_t pointId, common::PointT<float> position);
  // A combatant's support settings: the records of the catalogue's entries of that kind (aviation:
  // air strikes and paratroopers) when the combatant is known, and its off-map settings always.
  void setCombatantAviationDirectionAndReloadTime(int32_t combatantId, int32_t degrees, int32_t ms);
  void setCombatantArtilleryDirectionAndReloadTime(int32_t combatantId, int32_t degrees, int32_t ms);
  // A race's support settings: its combatants' records of its entries of that kind, and the race's
  // off-map settings. A name that names no race changes nothing and logs the name.
  void setRaceAviationDirectionAndReloadTime(const kv::kvString& race, int32_t degrees, int32_t ms);
  void setRaceArtilleryDirectionAndReloadTime(const kv::kvString& race, int32_t degrees, int32_t ms);
  // The combatant's record of a support entry of the catalogue: direction or reload time. Entries
  // not in the catalogue and entries that are no support change nothing.
  void setReinforcementDirection(int32_t combatantId, const kv::kvString& companyName, int32_t degrees);
  void setReinforcementReloadTime(int32_t combatantId, const kv::kvString& companyName, int32_t ms);
  // The team counters of an entry for the combatant's team: free purchases left, none left, the
  // manual state. Nothing when the entry or the combatant is missing.
  void addFreeReinforcement(int32_t combatantId, const kv::kvString& companyName, int32_t count);
  void removeFreeReinforcement(int32_t combatantId, const kv::kvString& companyName);
  void setManualReinfState(int32_t combatantId, const kv::kvString& companyName, int32_t state);

  // ---- stand-in purchase, point and price operations (ScenarioTracker_reinforcements.cpp) ----
  // Until the mission's catalogue and purchases are built on the records above, purchases use
  // these: offers are company prototype data names with a price, money is the combatant's
  // currentMoney, the limit its companyLimit. They act for combatants of the current battle only
  // (a record is made on first use). Their other tables are not saved yet.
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
  // Enters the company in the company set of a combatant of the current battle.
  void addCombatantCompany(int32_t combatantID, int32_t companyID);
  // The companies entered for the combatant, ascending; empty for none.
  const std::set<int32_t>& GetCombatantCompanies(int32_t combatantID) const;
  // The upgrade and modifier join the sets of a combatant of the current battle. The upgrade name
  // "UserProfile" stands for the current campaign's stored upgrades: nothing yet.
  void AddUpgrade(int32_t combatantID, const kv::kvString& name);
  void AddModifier(int32_t combatantID, const kv::kvString& name);
  // Hands the control point to the combatant; the owner change comes with control-point income.
  void ChangeControlPointCombatant(int32_t controlPointID, int32_t combatantID);
  // The tracker's own pass over its upgrade records before the battle's are re-applied; it only
  // counts the passes yet.
  void prepareUpgrades() { ++m_prepareCount; }
  int32_t GetPrepareCount() const { return m_prepareCount; }
  void SetMoney(int32_t combatantID, int32_t money);
  // currentMoney truncated; 0 for a combatant without record.
  int32_t GetMoney(int32_t combatantID) const { return getCurrentMoney(combatantID); }
  void SetFreeReinforcements(int32_t combatantID, const kv::kvString& dataName, int32_t count) {
    m_freeReinforcements[{combatantID, dataName}] = count;
  }
  int32_t GetFreeReinforcements(int32_t combatantID, const kv::kvString& dataName) const;
  // The most companies the combatant may have, those on their way included (-1: no limit).
  void SetCompanyLimit(int32_t combatantID, int32_t limit);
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
  // The combatant's reinforcement point nearest to the point (straight-line distance; the first
  // one on ties) with its index, or the point itself and index -1 when it has none.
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

 private:
  // The per-tick steps, each over the same interval (game time - m_lastUpdateTime).
  void updateControlPoints(CombatState& state);
  void updateControlPointIncome(CombatState& state);
  void updateSupportReadiness(CombatState& state);
  // The side key of a combatant: its team id in a team game (false for an unknown combatant
  // there), else the id itself.
  bool sideKeyOf(int32_t combatantId, int32_t& side) const;
  // The objective's record, logging the timers' message when it is missing.
  const MissionObjectiveInfo* timerObjective(int32_t objectiveId) const;
  MissionObjectiveInfo* timerObjective(int32_t objectiveId);
  // Runs the expired timer's function through the script state.
  void callTimerFunction(const kv::kvString& name);
  // After a load: no record is null, and every id of a control-point set and of the id list names
  // a loaded point.
  bool loadedRecordsResolve() const;
  // The record of a combatant of the current battle, made when missing; null for one that the
  // battle does not hold.
  CombatantInfo* battleCombatant(int32_t combatantId);
  // The mission's combatant record, or null.
  CombatantInfo* findCombatant(int32_t combatantId) const;

  // Saved (ScenarioTracker_archive.cpp), in this order but for the ring.
  std::map<int32_t, std::unique_ptr<CombatantInfo>> m_combatants;
  std::map<int32_t, std::unique_ptr<ControlPoint>> m_controlPoints;
  std::vector<int32_t> m_controlPointIDs;  // in creation order
  int32_t m_lastUpdateTime = 0;            // game time at the end of the last tick
  std::map<int32_t, MissionObjectiveInfo> m_mobs;
  // Not saved: the last events; a load leaves every slot empty.
  std::vector<std::unique_ptr<ScEventBasic>> m_eventRing;
  int32_t m_eventRingPos = 0;  // the slot the next post overwrites
  std::map<int32_t, std::vector<ReinforcementPoint>> m_reinfPoints;  // by side key
  std::set<kv::kvString> m_playerMedalSet;
  std::vector<kv::kvString> m_lastGivenMedalList;
  bool m_isEndGame = false;
  std::map<kv::kvString, std::unique_ptr<BuyingInfo>> m_buyingInfos;  // by company prototype name
  std::vector<kv::kvString> m_statisticCaptions;  // not saved: fixed at construction
  std::map<int32_t, OffMapReinfInfo> m_offMapReinfByRace;       // by race prototype id
  std::map<int32_t, OffMapReinfInfo> m_offMapReinfByCombatant;  // by combatant id
  std::map<kv::kvString, RaceTHeadInfo> m_race2HeadInfo;        // by race name

  LuaState* m_timerLuaState = nullptr;  // not owned; null: the local game client's

  // The stand-in purchase tables; not saved.
  int32_t m_prepareCount = 0;
  std::map<kv::kvString, int32_t> m_reinforcementPrices;      // by company prototype data name
  std::map<kv::kvString, Reinforcement> m_reinforcements;     // by company prototype data name
  std::map<int32_t, std::set<int32_t>> m_combatantCompanies;  // by combatant id
  struct StandInPoint {
    int32_t combatantID = -1;
    common::PointT<float> point;
    bool touched = false;
    int32_t time = 0;     // game time of the last arrival, when touched
    int32_t pending = 0;  // companies on their way through it
  };
  // The combatant's point of that index, or null.
  StandInPoint* FindPoint(int32_t combatantID, int32_t pointIndex);
  const StandInPoint* FindPoint(int32_t combatantID, int32_t pointIndex) const;
  std::map<std::pair<int32_t, kv::kvString>, int32_t> m_freeReinforcements;  // by (combatant, data name)
  std::map<int32_t, int32_t> m_pendingWithoutPoint;  // by combatant id: on their way, point -1
  // Indexed per combatant in the order added: a combatant's point i is its i-th entry here.
  std::vector<StandInPoint> m_standInPoints;
};

// The tracker that exists now (at most one: the battle's), null when none.
extern ScenarioTracker* g_scenarioTracker;

template <>
inline constexpr const char* eval::kRepeaterTypeName<ScenarioTracker> =
    "class logic::eval::Repeater<class logic::ScenarioTracker>";

// The tracker's repeater runs its tick.
template <>
struct eval::RepeatedObject<ScenarioTracker> {
  static int32_t Period(ScenarioTracker& tracker) { return tracker.GetPeriod(); }
  static void Step(ScenarioTracker& tracker, CombatState& state) { tracker.tick(state); }
};

}  // namespace logic
