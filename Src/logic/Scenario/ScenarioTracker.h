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

namespace kv {
class kvDataManager;
class kvDMNode;
}  // namespace kv

namespace logic {

class CombatState;
class CompanyPrototype;
class GameStatistics;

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

  // ---- life cycle (ScenarioTracker.cpp; the set-up in ScenarioTracker_setUp.cpp) ----
  // The mission set-up: resets, then reads the scenario node's combatants (with one extra record
  // whose id is their count, team -1), teams, reinforcement points, race alert texts, control
  // points, objectives and, in a campaign, the player's medals; gives the ring its 8 empty slots,
  // adds the tracker's repeater to the battle's queue (due at the next moment) and stores the
  // battle's time. False (nothing started, the tracker empty) for an unknown node. Duplicate
  // combatant, control-point and objective ids are logged and the first record stays.
  bool Initialize(int32_t scenarioNodeId, CombatState& state);
  // Frees the owned records (control points, combatants, catalogue, events; the ring keeps its
  // slots, the next post goes to slot 0) and clears the reinforcement points and objectives.
  // Medals, the end flag, the stored time, the off-map and race tables and the captions stay.
  void reset();
  int32_t GetPeriod() const { return kPeriod; }
  // One step (see above).
  void tick(CombatState& state);

  // ---- medals, upgrades and the end of the mission (ScenarioTracker_medals.cpp) ----
  // Ends the mission once: from now on the tick does nothing. In a campaign game with medals held,
  // under the data lock, the whole medal set (in set order, joined by ",") replaces the value of
  // the current campaign's "medals" setting when that node exists, and the profile is saved.
  void endGame();
  bool isEndGame() const { return m_isEndGame; }
  // Records a medal given in this mission: appended to the given list, inserted in the held set.
  void giveMedal(const kv::kvString& medal);
  // Whether the player holds the medal (exact, case-sensitive match).
  bool hasMedal(const kv::kvString& medal) const { return m_playerMedalSet.count(medal) != 0; }
  const std::vector<kv::kvString>& getLastGivenMedals() const { return m_lastGivenMedalList; }
  const std::set<kv::kvString>& getPlayerMedals() const { return m_playerMedalSet; }
  // The upgrade joins the combatant's set; nothing for a combatant without record. The name
  // "UserProfile" (exactly) stands for the current campaign's stored upgrades: in a campaign game
  // they join the set, read under the data lock and split at spaces and commas; elsewhere nothing.
  void addUpgrade(int32_t combatantId, const kv::kvString& name);
  // The modifier joins the combatant's set; nothing for a combatant without record.
  void addModifier(int32_t combatantId, const kv::kvString& name);
  // (ScenarioTracker_catalogue.cpp) The campaign upgrades of each race's first combatant
  // (ascending ids) applied to the catalogue:
  // per such combatant, every entry in name order takes, upgrade by upgrade, the prototype that an
  // upgrade listing the entry's current primary unit prototype makes of it.
  void applyUpgradesToCatalogue(CombatState& state);

  // ---- the set-up's control points (ScenarioTracker_setUp.cpp) ----
  // Makes the control point of a scenario node (data type "ControlPointInfo"; its
  // "reinforcement/prototype" children name the catalogue entries it enables, each entry made
  // once), queues its dsp::cmd::CreateControlPoint (the owner's race flag, the "neutral" race's
  // for no owner or one without record) and enters its 2 x 2 square into the battle's grid
  // (properties 0x800007). A node that makes no record, or a taken id, is logged and adds nothing.
  void addControlPoint(kv::kvDMNode& node, CombatState& state);

  // ---- the capture step (ScenarioTracker_capture.cpp) ----
  // Whether the console must refuse a change of "enable_cp_controversial_neutral" now: it changes
  // the capture rule, which every client of a multiplayer game must play alike, and no command
  // carries it. True while the multiplayer game mode is current. Any thread.
  static bool refusesCaptureRuleChange();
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
  // The whole catalogue, by company prototype name, and the objectives by id (the interface's
  // copies read them).
  const std::map<kv::kvString, std::unique_ptr<BuyingInfo>>& getBuyingInfos() const { return m_buyingInfos; }
  const std::map<int32_t, MissionObjectiveInfo>& getObjectives() const { return m_mobs; }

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

  // ---- control-point ownership, income and capture display (ScenarioTracker_controlPoints.cpp) ----
  // Gives the point to the combatant (-1: nobody); false for an unknown point, true (nothing
  // done) when it is the owner already. The old owner's side stops drawing from it (a side that
  // lost its last point has its money rounded down, the fraction back in the point), the new
  // owner's side draws from it (the first capture pays the bonus to every member), the statistics
  // count the loss and the capture, the enabling counts of the point's catalogue entries move
  // with their events (kind 6 at 0 or below, kind 5 when the new side's count comes to 0) and a
  // dsp::cmd::ChangePlayerControlPoint is queued. A side is the combatant, or in a team game every
  // member of its team in ascending id order; an owner without record moves no money.
  bool changeControlPointOwner(int32_t pointId, int32_t newOwner);
  // The capture display of the point turns to the direction (-1 or 1): nothing when it points
  // that way already, else a dsp::cmd::ProcessControlPoint from the owner to the capture's
  // destination with both sides' flags.
  void sendCaptureProgress(ControlPoint& point, int32_t direction);
  // The statistics that the owner change and the income step feed (not owned; null: none).
  void bindStatistics(GameStatistics* statistics) { m_statistics = statistics; }

  // ---- reinforcement points (ScenarioTracker_points.cpp) ----
  // How long a point stays busy after a purchase it served, in ms of game time.
  static constexpr int32_t kPointReuseInterval = 6000;
  // Appends {id, enabled, position, 0, 0} to the side's list (made when missing); in a team game
  // a combatant without record has no side: "ScenarioTracker::CreateReinforcementPoint: Invalid
  // combatant or team ID." and nothing is made.
  void CreateReinforcementPoint(int32_t combatantId, int32_t pointId, common::PointT<float> position);
  // The enabled point of the side nearest to from by path length on the passability layer (the
  // first of equal ones), *pointId its id; from itself when the side has none or no path is
  // shorter than 14142.111 (*pointId -1, unless the last improvement fell in the band above that).
  // pointId may be null. Plans one path per enabled point.
  const common::PointT<float>* findNearestReinforcementPoint(int32_t combatantId, const common::PointT<float>* from,
                                                             int32_t* pointId, int32_t layer) const;
  // A purchase ordered for the point: the combatant's countBuyingCmd (when it has a limit) and the
  // point's cmdCount one up or down; what does not exist is left out.
  void addPendingPurchase(int32_t combatantId, int32_t pointId);
  void removePendingPurchase(int32_t combatantId, int32_t pointId);
  // The game time of the point's last purchase; for a point that does not exist the current game
  // time - kPointReuseInterval - 1, so that it never makes a purchase wait.
  int32_t getPointLastBuyTime(int32_t combatantId, int32_t pointId) const;
  // The point's lastBuyTime becomes the current game time; nothing for a point that does not exist.
  void setPointLastBuyTime(int32_t combatantId, int32_t pointId);
  // A paratroop company of a combatant with a company limit leaves the aircraft / lands; while in
  // the air it counts against the limit.
  void paratroopsDropped(int32_t combatantId, int32_t companyId);
  void paratroopsLanded(int32_t combatantId, int32_t companyId);

  // ---- purchase rules (ScenarioTracker_purchaseRules.cpp) ----
  // Whether the combatant may buy the entry now. Both must exist and share the race; free: a ready
  // support and a free purchase left for its team (price, money, limit and enabling not looked at);
  // paid: enabled for its team, price <= money, a ready support, and for companies and paratroops
  // below the company limit (counted companies + paratroops in the air + purchases ordered).
  bool canBuy(int32_t combatantId, const kv::kvString& companyName, bool free) const;
  // Whether the entry of the name offers that reinforcement type (RCT_*): each purchase command
  // buys only entries of its own kind. An entry of another kind is logged under the caller's name
  // (Class::Method); a missing entry is left to canBuy.
  bool isReinforcementOfType(const kv::kvString& companyName, int32_t type, const char* caller) const;
  // The entries the combatant's interface offers, in name order (cleared first): its race's ones
  // that are always enabled, enabled by its team's counters or free for its team.
  void listAvailableReinforcements(int32_t combatantId, std::vector<const BuyingInfo*>& entries) const;
  // Set-up: every control point held by a combatant adds one enabling point for its team to the
  // entries its reinforcement list names; "Invalid combatant id (id = \"%d\")" for an owner
  // without record.
  void countEnabledReinforcements();
  // The buyer's readiness of a support entry becomes 0; nothing for other entries.
  void resetSupportReadiness(BuyingInfo& entry, int32_t combatantId);
  // The team's free purchases of the entry become count (added when missing).
  void addFreeReinforcement(int32_t combatantId, const kv::kvString& companyName, int32_t count);
  void removeFreeReinforcement(int32_t combatantId, const kv::kvString& companyName);
  // The team's free purchases left; 0 when anything is missing.
  int32_t getFreeReinforcementCount(int32_t combatantId, const kv::kvString& companyName) const;
  // The team's script override (> 0 always, < 0 never, 0 by its control points); a state >= 0 adds
  // the entry when missing.
  void setManualReinforcementState(int32_t combatantId, const kv::kvString& companyName, int32_t state);
  // The support entry's record of the combatant (made when missing, the id not checked) gets the
  // direction in degrees / the reload time in ms; the entry is added when missing.
  void setReinforcementDirection(int32_t combatantId, const kv::kvString& companyName, int32_t degrees);
  void setReinforcementReloadTime(int32_t combatantId, const kv::kvString& companyName, int32_t milliseconds);
  // The entry's price becomes floor(price x factor), through the checked conversion; the entry is
  // added when missing.
  void ScaleReinforcementPrice(const kv::kvString& companyName, float factor);
  // The catalogue entry of the company name, null when there is none.
  const BuyingInfo* getReinforcementByName(const kv::kvString& companyName) const { return getBuyingInfo(companyName); }

  // ---- off-map support settings (ScenarioTracker_supportSettings.cpp) ----
  // The combatant's aviation (paratroop) or artillery entries and its own settings get the
  // direction and reload time; the settings are stored even for an unknown combatant.
  void setCombatantAviationDirectionAndReloadTime(int32_t combatantId, int32_t degrees, int32_t milliseconds);
  void setCombatantArtilleryDirectionAndReloadTime(int32_t combatantId, int32_t degrees, int32_t milliseconds);
  // The same for every combatant of the race and the race's settings. A name naming no race
  // prototype changes nothing and logs the name.
  void setRaceAviationDirectionAndReloadTime(const kv::kvString& race, int32_t degrees, int32_t milliseconds);
  void setRaceArtilleryDirectionAndReloadTime(const kv::kvString& race, int32_t degrees, int32_t milliseconds);
  // The combatant's support direction (degrees) / reload time (ms) for the company: from its
  // catalogue entry, else from the combatant's, else the race's settings; 0 when none. Only with
  // report are a bad name and missing settings logged ("not support direction param." always).
  int32_t getSupportDirection(int32_t combatantId, const kv::kvString& companyName, bool report) const;
  int32_t getSupportReloadTime(int32_t combatantId, const kv::kvString& companyName, bool report) const;

  // ---- catalogue and purchase (ScenarioTracker_catalogue.cpp) ----
  // Makes the entry of the company prototype unless the name has one: the prototype upgraded by
  // the campaign upgrades of each race's first combatant, the class by its reinforcement type,
  // support records for every combatant. "Invalid company prototype name - \"%s\"" and
  // "Invalid reinforcement type." make none.
  void addBuyingInfo(const kv::kvString& companyName);
  // The console's "shop add" / "shop del" on g_scenarioTracker: the entry always enabled (added
  // when missing) / no longer. Nothing without a tracker or in a multiplayer game.
  static void addToShop(const kv::kvString& companyName);
  static void disableInShop(int32_t combatantId, const kv::kvString& companyName);
  // The interface's copy: prototype name -> price of every entry; kept as it is while it has as
  // many entries as the catalogue.
  void copyCatalogue(std::map<kv::kvString, int32_t>& prices) const;
  // canBuy, then: the buyer's support readiness 0, the price paid or one free purchase of its team
  // taken, boughtCount + 1, and in a team game a support alerts every combatant of the other
  // teams. False (nothing changed) when refused.
  bool buy(int32_t combatantId, const kv::kvString& companyName, bool free);

 private:
  // The per-tick steps, each over the same interval (game time - m_lastUpdateTime).
  void updateControlPoints(CombatState& state);
  // The capture step's two phases: which side stands in which circle, then each visible point's
  // progress by delta (elapsed / capture time).
  void markPresence(const CombatState& state);
  void advanceCapture(const CombatState& state, ControlPoint& point, float delta, bool controversial);
  // The side a unit of the combatant counts for in the capture step (see the .cpp).
  int32_t captureSideKey(const CombatState& state, int32_t combatantId) const;
  // Whether the owner's side stands in the point's circle (missing entries added with 0).
  bool ownerPresent(ControlPoint& point) const;

  // The set-up's steps, in their order (ScenarioTracker_setUp.cpp). The combatants' enemy sets
  // are kept for the teams only.
  void readCombatants(kv::kvDMNode& scenario, std::map<int32_t, std::set<int32_t>>& enemies);
  void assignTeams(const std::map<int32_t, std::set<int32_t>>& enemies);
  void readReinforcementPoints(kv::kvDMNode& scenario);
  void readRaceAlerts(kv::kvDataManager& data);
  void readControlPoints(kv::kvDMNode& scenario, CombatState& state);
  void readObjectives(kv::kvDMNode& scenario);
  void readCampaignMedals();
  // Every combatant in id order draws from its visible points that are not dry (a point running
  // dry posts kind 3), elapsed x (rate x 0.001) each, and credits the sum to its side; the
  // statistics get its money raised and spent.
  void updateControlPointIncome(CombatState& state);
  // The combatant's side: itself, or in a team game every record of its team, in id order.
  std::vector<CombatantInfo*> sideOf(const CombatantInfo& combatant) const;
  // The "flag_texture" of the combatant's race; the "neutral" race's for -1 or no record.
  kv::kvString flagTextureOf(int32_t combatantId) const;
  // The catalogue entries that the point's reinforcement list names, in name order (none without
  // a description); names without an entry are left out.
  std::vector<BuyingInfo*> enabledEntriesOf(const ControlPoint& point) const;
  void updateSupportReadiness(CombatState& state);
  // The side key of a combatant: its team id in a team game (false for an unknown combatant
  // there), else the id itself.
  bool sideKeyOf(int32_t combatantId, int32_t& side) const;
  // Whether the current game mode is a team game (mode flag 0x4000).
  static bool isTeamGame();
  // Whether the current game mode has the rule bit (logic/Core/RuleFlags.h); false without one.
  static bool gameHasRule(uint32_t rule);
  // The value of the current campaign's setting "settings/campaigns/<current>/<leaf>" of the
  // user's profile: empty when there is no profile, no current campaign or no such node. The
  // campaign's name enters the path only through the guarded query builder. The caller holds
  // the data lock.
  static kv::kvString readCampaignSetting(const char16_t* leaf);
  // Replaces the value of that setting when its node exists (false otherwise).
  static bool writeCampaignSetting(const char16_t* leaf, const kv::kvString& value);
  // The side's points of the combatant; null when it has none (or, in a team game, no record).
  const std::vector<ReinforcementPoint>* pointsOf(int32_t combatantId) const;
  // The first point of the combatant's side with the id, or null.
  ReinforcementPoint* findPoint(int32_t combatantId, int32_t pointId);
  // The catalogue entry, or null.
  BuyingInfo* findBuyingInfo(const kv::kvString& companyName);
  // The combatant's team counters of the entry, made when missing; null without a combatant.
  BuyingInfo::TeamCounters* teamCountersOf(BuyingInfo& entry, int32_t combatantId);
  // The objective's record, logging the timers' message when it is missing.
  const MissionObjectiveInfo* timerObjective(int32_t objectiveId) const;
  MissionObjectiveInfo* timerObjective(int32_t objectiveId);
  // Runs the expired timer's function through the script state.
  void callTimerFunction(const kv::kvString& name);
  // After a load: no record is null, and every id of a control-point set and of the id list names
  // a loaded point.
  bool loadedRecordsResolve() const;
  // The support settings of a combatant or a race for the aviation (paratroop) or artillery
  // entries, and the lookup of one value (direction or reload time).
  void setCombatantSupport(int32_t combatantId, int32_t degrees, int32_t milliseconds, bool aviation);
  void setRaceSupport(const kv::kvString& race, int32_t degrees, int32_t milliseconds, bool aviation);
  int32_t lookUpSupport(int32_t combatantId, const kv::kvString& companyName, bool report, bool direction) const;
  // The company prototype as the campaign upgrades of each race's first combatant make it.
  const CompanyPrototype* upgradedForCampaign(const CompanyPrototype& prototype) const;
  // The combatants whose race no lower id has, in ascending id order: the ones whose campaign
  // upgrades change the catalogue.
  std::vector<const CombatantInfo*> firstOfEachRace() const;
  // The prototype as the combatant's upgrades make it, one after the other in set order (each
  // tested against the current prototype's primary unit), under the modifier registry's lock.
  static const CompanyPrototype* upgradedBy(CombatState& state, const CombatantInfo& combatant,
                                            const CompanyPrototype& prototype);
  // Whether the current game mode keeps the console's shop off (multiplayer).
  static bool shopIsOff();
  // The paid or free purchase's alerts to the other teams (team games, support entries).
  void alertOtherTeams(int32_t buyerId, const BuyingInfo& entry);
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
  GameStatistics* m_statistics = nullptr;  // not owned, not saved: the battle's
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
