#pragma once
// logic::CombatState: the whole simulation state of one battle. It owns every unit, company, group
// and combatant (each in an id table), the grid, the road graph, the battle's random generator, the
// evaluation queue that advances the battle, its logic message bus and the helpers that run inside
// it. It publishes itself as the current combat state (CombatStateAccessor.h) from the first step
// of its construction; its destruction clears the binding when it is the current one.
// Ids: units take m_nextUnitID and companies m_nextCompanyID (from 1000), both only grow, so their
// ids are never reused; groups and combatants take the smallest free id of their table. Every walk
// over a table visits the objects in ascending id, the same on every client. Every change of a
// table raises the logic message named after it ("CS::AddUnit", "CS::Unit::Remove",
// "CS::Company::Add", "CS::Company::Remove", "CS::Group::Add", "CS::Group::Remove").
// Rules: logic thread only, inside the evaluation step. The operations that take an object take
// ownership of it, also when they refuse it.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <typeinfo>
#include <utility>
#include <vector>

#include "logic/Combat/BattleRules.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/LogicMessages.h"
#include "logic/Core/PointT.h"
#include "zorez/Containers/kvMapVector.h"

namespace kv {
class Archive;
class kvStream;
}  // namespace kv

class Map;
class LayerGraphSet;
class PathPlanner;
class TargetingTable;

namespace app {
class Random;
}  // namespace app

namespace logic {

class Combatant;
class Company;
class DamageData;
class EvaluationQueue;
class GameStatistics;
class Grid;
class Group;
class Layout;
class LFortificationManager;
class MovementReviewer;
class RoadsMap;
class ScenarioTracker;
class StateController;
class Tactics;
class TrafficController;
class Unit;
class UnitsIntersections;
class UnitWeaponInfo;
struct GridSegmentCells;
struct Position;

class CombatState {
 public:
  static constexpr const char* kTypeName = "class logic::CombatState";
  // The seed of the battle's random generator.
  static constexpr uint32_t kRandomSeed = 10;
  // The first automatic company id.
  static constexpr int32_t kFirstCompanyID = 1000;
  // Company and group ids a caller asks for lie below this bound: a command from another client
  // asks for them, and each id table grows to the id asked for on every client.
  static constexpr int32_t kRequestedIDBound = 1 << 16;
  // The cell interval of the grid and of the state controller's tables.
  static constexpr int32_t kCellInterval = 5;

  // Publishes the state as the current one, then creates its components: the evaluation queue,
  // the grid, the road graph, the random generator, the state controller, the tactics layer, the
  // scenario tracker, the traffic controller, the movement reviewer, the fortification manager,
  // the targeting table, the unit-pair intersection table and the game statistics.
  CombatState();
  // Binds itself as the current combat state for the teardown, deletes the task forces, then the
  // units, groups, combatants and companies (each table in ascending id), then the components, the
  // evaluation queue last, and restores the binding found (none when it was this one). The map and
  // the layer graphs belong to the battle entry.
  ~CombatState();
  CombatState(const CombatState&) = delete;
  CombatState& operator=(const CombatState&) = delete;

  // Prepares a loaded battle once, after m_pMap, m_pLayerGraphs and m_scenarioNodeId are set and
  // before the combatants are created; not run for a restored battle. Without a map the grid and
  // the state controller stay unsized (logged). No result: each component reports its own failures.
  void Start();
  // Ends the battle once: lets the scenario tracker store the medals, then for every combatant in
  // ascending id queues a status dialog after delay seconds of game time and stores its result in
  // the statistics. The combatant named, and every combatant that does not count it as an enemy,
  // get victory; its enemies the opposite. A later call does nothing.
  void EndGame(int32_t combatantID, bool victory, bool isStatistic, bool isSurrender, bool isSurvival, float delay);
  // The key of a modifier's record for a target: (modifierIndex << 16) | (targetID & 0xFFFF), so
  // targets whose ids differ only above the low 16 bits share a record.
  static uint32_t ModifierDataKey(int32_t modifierIndex, int32_t targetID) {
    return (static_cast<uint32_t>(modifierIndex) << 16) | (static_cast<uint32_t>(targetID) & 0xFFFFu);
  }
  // Stores value under ModifierDataKey, inserting or replacing.
  void SetModifierData(int32_t modifierIndex, int32_t targetID, void* value);
  // The value under ModifierDataKey; null when none.
  void* GetModifierData(int32_t modifierIndex, int32_t targetID) const;
  // Erases the value under ModifierDataKey; nothing when absent.
  void ForgetModifierData(int32_t modifierIndex, int32_t targetID);

  // Applies the upgrades (limited to the unit's prototype by name) and then the modifiers recorded
  // for the owner of the unit's company, in record order, to the unit (kind 0), handing parameter
  // on. A unit without a company has no owner and gets nothing. Unknown names are skipped.
  void ApplyUpgradesToUnit(const Unit& unit, int32_t parameter);
  // The same for the company (kind 1, filtered by its unit prototype), then with withUnits for
  // each of its units in list order.
  void ApplyUpgradesToCompany(const Company& company, bool withUnits, int32_t parameter);
  // Re-applies everything: the tracker's own pass, every company with its units (ascending id,
  // parameter 1), then for every combatant's upgrades each named company prototype (kind 3).
  void ApplyAllUpgrades();

  // Writes or reads the whole state, members in this order: the modifier data, the components in
  // place (tactics, traffic controller, movement reviewer, scenario tracker, state controller,
  // fortification manager, unit-pair table, statistics), the unit, company, group and combatant
  // tables, the grid, the road graph, the random generator, the evaluation queue in place, the id
  // counters and the end flag. Loading replaces the tables' objects; a record stored under another
  // id than its own, or a counter that would hand out a used id, fails the load. A failure sets the
  // archive's failed flag and leaves the state to be destroyed, not run.
  void Serialize(kv::Archive& ar);
  // The lock-step checksum of the parts picked by flags, each written afresh through a simple
  // archive onto one checksum stream in this order: 0x2 scenario tracker, 0x4 traffic controller,
  // 0x1 tactics, 0x8 unit table. Other bits are ignored; 0 gives 0.
  uint32_t CalcCRC(uint32_t flags);
  // Writes the parts CalcCRC covers, picked by flags, through ar onto stream in CalcCRC's order,
  // binding the archive afresh for each part.
  void WriteChecksumParts(kv::Archive& ar, kv::kvStream& stream, uint32_t flags);
  // Writes the whole state through the process-wide unnamed binary archive: 0 on success, 1 when
  // the stream is null or the archive failed. Logic thread only.
  int32_t WriteToStream(kv::kvStream* stream);

  // The map-entity id the traffic controller's placement pass files its temporary footprints
  // under; never handed out, or the pass would add to and then remove a real entity.
  static constexpr int32_t kReservedMapEntityID = 32167;
  // Hands out the next map-entity id (counts from 0, skipping kReservedMapEntityID; saved with the
  // state).
  int32_t NextMapEntityId() {
    if (m_nextMapEntityID == kReservedMapEntityID) ++m_nextMapEntityID;
    return m_nextMapEntityID++;
  }
  // The current game time in ms (the evaluation queue's).
  int32_t GetTime() const;
  // Draws from the battle's generator, two steps each, on the logic thread only: the order of the
  // draws is part of the simulation. A number in [0, 1).
  float GetRandomFloat();
  // A number in [0, 2^30).
  int32_t RandomInt();

  // Whether the combatant counts otherID as an enemy; false when it is absent. Not symmetric.
  bool AreEnemies(int32_t combatantID, int32_t otherID) const;
  // AreEnemies of the two units' combatants; false when either unit is absent.
  bool UnitsAreEnemies(int32_t unitA, int32_t unitB) const;
  // Bit 1 of the combatant's state; false for an absent one.
  bool CombatantHasFlag2(int32_t combatantID) const;
  // The id of the first combatant, in ascending id, with bit 0 of its state set; -1 when none.
  int32_t FirstCombatantWithFlag1() const;

  // The line of fire: true when the line between the two units crosses no projectile obstacle
  // (the line-of-fire cache's answer, cached for the current 250 ms step).
  bool CanUnitsPass(int32_t unitA, int32_t unitB) const;
  // Offers the weapon's max_range to the line-of-fire cache as its region margin; a larger one
  // rebuilds the regions at once.
  void RegisterWeaponRange(const UnitWeaponInfo& weapon);
  // Hands the unit's required state and its flags to the state controller (which draws once for
  // infantry whose required state changes).
  void SetUnitState(int32_t unitID, int32_t state, int32_t value);
  // For an existing unit: x clamped to [0, width], y to [0, height], heading wrapped into
  // [-pi, pi) (a NaN x or y, or a non-finite heading, counts as 0 first); the grid moves it, the
  // point becomes its position and its move start at the current time.
  void SetUnitMoveStart(int32_t unitID, float x, float y, float heading);
  // For an existing unit: the point clamped and wrapped as in SetUnitMoveStart; the grid moves it;
  // the point becomes its position with no motion and a restarted trajectory and move start; the
  // traffic controller resets its destinations to the point with trafficFlags and sets it as its
  // goal (value 0, flags -1); with display, a dsp::cmd::AbsolutePlacement is queued.
  void PlaceUnit(int32_t unitID, float x, float y, float heading, int32_t trafficFlags, bool display);

  // The targeting table's priority of a weapon prototype against a target unit prototype (both
  // store indexes) at a distance: without a table entry 1.0; else, m the weapon's max_range, the
  // near value up to 0.2 m, medium up to 0.7 m, far up to m, beyond 1.0.
  float GetTargetPriority(int32_t weaponIndex, int32_t unitIndex, float distance) const;
  // The table's hit chance of the pair, or the weapon's own hit_chance without one.
  float GetHitChance(int32_t weaponIndex, int32_t unitIndex) const;
  // The path planner, created over the map, the layer graphs, the grid and the road graph on
  // first use.
  PathPlanner* GetRoadPathFinder();
  // The path planner or null, never creating it.
  PathPlanner* PeekRoadPathFinder() const { return m_pPathPlanner.get(); }

  // A point near (x, y) where something of radius (map units) can stand on passability layer
  // layerType: the point clamped 14 units inside the map when its cell is passable with clearance
  // above need (0 below radius 0.025, else 3 radius + 2); else the nearest of the refined
  // candidates (24 directions around for towardX < -1, else the toward point); else the clamped
  // toward point when towardX > 0, else the clamped point. Without a map, (x, y).
  common::PointT<float> FindPassablePoint(int32_t layerType, float x, float y, float radius, float towardX = kNoToward,
                                          float towardY = kNoToward) const;
  // The toward point that stands for none.
  static constexpr float kNoToward = -1000.0f;

  // Places the companies of mapTroopInfoByID (company id -> the weapon it fires with) to fire at
  // the target: units already in the weapon's range keep their places; the others take, company
  // by company from the farthest shape anchor, the nearest point on rings inside the range with
  // room for them, a free line to the company's first placed point and no crowding, else the
  // nearest point with room, else FindPassablePoint. Rewrites each company's absolute shape (at
  // its first placed point, direction 0, with its units' points) and the layout's reference (the
  // shapes' mean, direction 0). Faulty entries are logged and skipped.
  void FindOptimalPointsForTroopsToFireFrom(float targetX, float targetY, Layout* pLayout,
                                            const std::map<int32_t, const UnitWeaponInfo*>& mapTroopInfoByID);

  // A moving unit touched a live one: a vehicle crushes enemy or company-less infantry (a heavy
  // one kills it, others deal a tenth of its max_HP), and a heavy vehicle kills a light one of a
  // side its own side counts as enemy. Both ids must be of existing units.
  void CrushOnContact(int32_t moverID, int32_t otherID);
  // Whether the mover's contact with the other unit can do any harm: a vehicle meeting infantry or
  // a heavy vehicle meeting a light one (most contacts of a crowd are between infantry).
  static bool ContactMayHarm(const Unit& mover, const Unit& other);
  // The movement reviewer's report that the unit touches (or will within timeMs) another live unit:
  // the crushing rules of CrushOnContact.
  void OnUnitContact(int32_t unitID, int32_t otherID, int32_t timeMs);
  // The movement reviewer's report that the unit touches (or will within timeMs) the map entity:
  // nothing for -1 or an absent unit; otherwise recorded in m_mapEntityContacts for the map-entity
  // rules (fortifications, destruction by vehicles, felled trees, infantry jumps).
  void OnMapEntityContact(int32_t unitID, int32_t entityID, int32_t timeMs);
  // One reported map-entity contact; not saved.
  struct MapEntityContact {
    int32_t unitID = -1;
    int32_t entityID = -1;
    int32_t timeMs = 0;
  };
  std::vector<MapEntityContact> m_mapEntityContacts;
  // Whether candidateID counts as a neighbour of unitID: false when either is absent, and for a
  // non-infantry unit carried first by unitID (a towed gun); true otherwise.
  bool UnitsInteract(int32_t candidateID, int32_t unitID) const;
  // The same for units at hand (candidate the unit stored under candidateID).
  static bool UnitsInteract(int32_t candidateID, const Unit& candidate, const Unit& unit);

  // Shots and damage (CombatState_damage.cpp, CombatState_mapEntities.cpp) ---------------------
  // Appends the shot to m_damages, which owns it from then on (null is ignored).
  void AddDamage(std::unique_ptr<DamageData> shot);
  // Applies the shot to the unit: direct damage when the unit is its target, else splash by the
  // distance to shotPoint; then the close-range factor, the armour toward fromPoint (direct) or
  // shotPoint (splash), each step truncated; the unit applies it, "CS::Unit::TakeDamage" is
  // raised and the unit's company is marked under attack. True for a direct hit.
  bool UnitTakeDamage(Unit& unit, const DamageData& shot);
  // Takes the entity out of the grid (bit 0x200 of its entity properties keeps it, destroyed with
  // hit points -1) and, unless noDisplay, queues its destruction picture.
  void DestroyMapEntity(int32_t entityId, common::PointT<float> epicentre, float force, int32_t weaponPrototypeId,
                        bool noDisplay);
  // Lands the shots that are due (in list order), drops those whose shooter vanished before
  // departure, and lets departed shots follow their target.
  void ProcessDamages();
  // One landing shot: danger, units and standing entities in its splash square, the explosion
  // picture, then the shot's own after-explosion hook.
  void ExplodeShot(DamageData& shot);
  // Takes hit points off the entity: from the shot by its distance (damage is then ignored), or
  // damage as given. Destroyed entities become dead bodies (has_dead_body) or leave the grid; a
  // self-destructive dead body starts burning. Entities with negative hit points take nothing.
  void ApplyMapEntityDamage(int32_t entityId, int32_t damage, const DamageData* shot, bool noDisplay);
  // Damages the map entity by a percentage (1 to 100; others do nothing): up to 50 the intact
  // state, up to 85 the dead body, beyond it removal.
  void DamageMapEntity(int32_t entityId, int32_t percent, bool noDisplay);
  // A moving unit (which must exist) ran into the entity at game time time: fortification contact,
  // infantry jumps, vehicles flattening what they may.
  void UnitHitsMapEntity(int32_t unitId, int32_t entityId, int32_t time);
  // Spreads damage from damaged and removed entities to the neighbours of their destroy class,
  // the most damaged first (ties: the larger id first).
  void PropagateMapEntityDamage();
  // The entity's damage percentage: 0 to 50 intact, 50 to 85 as a dead body.
  static float MapEntityDamagePercent(int32_t hp, int32_t maxHp, uint32_t entityProperties);

  // Lookups: null for a negative id, an id beyond the table, a free slot or a stored null.
  // (Inline: the battle's hot loops ask for units by id millions of times.)
  Unit* GetUnit(int32_t id) const { return Lookup(m_units, id); }
  Company* GetCompany(int32_t id) const { return Lookup(m_companies, id); }
  Group* GetGroup(int32_t id) const { return Lookup(m_groups, id); }
  Combatant* GetCombatant(int32_t id) const { return Lookup(m_combatants, id); }

  // Stores the unit at the next unit id, joins it to the company when companyID is not negative
  // (an unknown company is logged and left out) and raises "CS::AddUnit"; the new id.
  int32_t AddUnit(std::unique_ptr<Unit> unit, int32_t companyID);
  // Removes and deletes the unit; removes its company when it was the company's last unit. An
  // absent unit does nothing.
  void RemoveUnit(int32_t unitID);
  // Stores the company at requestedID, or at the next company id for -1; a used requestedID, or
  // one not below kRequestedIDBound, logs "CombatState::AddCompany - invalid companyID %d" and
  // takes the next company id instead. Joins it to the combatant and raises "CS::Company::Add";
  // the id. Any other negative requestedID is refused: logged, the company deleted, nothing
  // raised, -1.
  int32_t AddCompany(std::unique_ptr<Company> company, int32_t combatantID, int32_t requestedID);
  // Unlinks the company from its transport partner, the task forces, its owner and its group (a
  // group left empty is removed), deletes it and raises "CS::Company::Remove". An unknown id is
  // logged and does nothing.
  void RemoveCompany(int32_t companyID);
  // Stores the combatant at the smallest free id; the id. No message.
  int32_t AddCombatant(std::unique_ptr<Combatant> combatant);
  // Stores the group at requestedID, or at the smallest free id for -1; a used requestedID, or one
  // not below kRequestedIDBound, logs "CombatState::AddGroup - invalid group ID" and takes the
  // smallest free id instead. Raises
  // "CS::Group::Add"; the id. Any other negative requestedID is refused like AddCompany's.
  int32_t AddGroup(std::unique_ptr<Group> group, int32_t requestedID);
  // Has the tactics layer forget the group, deletes it, frees its id and raises
  // "CS::Group::Remove". An id outside the table is logged and does nothing.
  void RemoveGroup(int32_t groupID);
  // Adds a non-negative enemy id to an existing combatant's enemies.
  void AddEnemy(int32_t combatantID, int32_t enemyID);
  // Moves the company, and the companies bound to it (its transport company while it is
  // transported, the company of the fortification it occupies), from one owner to another and
  // optionally into a group, then queues a dsp::cmd::ChangeCombatant for its units. Every company
  // is moved once, also when the links form a cycle. The owner's primary company stays with it.
  void ChangeCompanyCombatant(Company* company, Combatant* from, Combatant* to, Group* group);

  // The group to give an order to the companies: the ids are taken over and the list receives the
  // selection (the ids naming companies, each preceded by its transport company when it travels
  // with one, ascending, without duplicates). That selection's group when it holds exactly the
  // selection, else a new group made by CreateGroupFromCompanies; -1 when no id names a company.
  int32_t GetGroupForCompanies(std::vector<int32_t>& companyIDs);
  // Makes a new group of the companies (their task forces follow): it takes their shapes as its
  // current order's layout, referenced at the shapes' anchors summed and divided by the number of
  // ids and at their circular-mean heading; when all came from one group that keeps other
  // companies, its orders are cloned first. Groups left empty are removed. The new group's id.
  int32_t CreateGroupFromCompanies(const std::vector<int32_t>& companyIDs);
  // Moves the movement task forces carrying the companies to the group, whole or in part.
  void RegroupTaskForces(const std::vector<int32_t>& companyIDs, int32_t groupID);
  // Hands the companies to the combatant, per old group (ascending id) through a new group that
  // takes over the old group's orders when it empties (the old group is removed) or clones them.
  // Groups already owned by the combatant, and an unknown combatant, change nothing.
  void AddGroupOfCompanies(const std::vector<int32_t>& companyIDs, int32_t combatantID);

  // The damage event: subscribers are called most recent first. Subscribers must not subscribe or
  // unsubscribe while it is raised.
  template <class C>
  void AddDamageCompanyHandler(C* object, void (C::*method)(int32_t, int32_t, int32_t, int32_t));
  // Removes the first subscription of object and method: 0, or 1 when there is none.
  template <class C>
  int32_t RemoveDamageCompanyHandler(C* object, void (C::*method)(int32_t, int32_t, int32_t, int32_t));
  // Raises the event: (damaged unit's company id, damage, attacker's company id or -1, damage id).
  void onDamageCompany(int32_t companyID, int32_t damage, int32_t attackerCompanyID, int32_t damageID);

  // Members in declaration order; the tables own their objects, the components are owned.
  // The battle's own logic messages (not saved), bound with the state; first, so that it outlives
  // every component that subscribes to it.
  LogicMessageBus m_messageBus;
  std::unique_ptr<EvaluationQueue> m_evaluationQueue;
  std::unique_ptr<Tactics> m_tactics;
  std::unique_ptr<TrafficController> m_trafficCtrlr;
  std::unique_ptr<MovementReviewer> m_MovementReviewer;
  std::unique_ptr<LFortificationManager> m_poFortificationManager;
  std::unique_ptr<ScenarioTracker> m_scenarioTracker;
  std::unique_ptr<TargetingTable> m_pTargetingTable;  // not saved: read at a start and after a load
  std::unique_ptr<UnitsIntersections> m_UnitsIntersections;
  std::unique_ptr<GameStatistics> m_GameStatistics;
  kv::kvMapVector<Unit*> m_units;
  kv::kvMapVector<Company*> m_companies;
  kv::kvMapVector<Combatant*> m_combatants;
  kv::kvMapVector<Group*> m_groups;
  std::unique_ptr<Grid> m_grid;
  std::unique_ptr<RoadsMap> m_roadsMap;
  std::unique_ptr<app::Random> m_random;  // the only random source of the simulation
  std::unique_ptr<StateController> m_stateController;
  std::unique_ptr<PathPlanner> m_pPathPlanner;  // not saved: made on first use and after a load
  std::list<std::unique_ptr<DamageData>> m_damages;  // the shots in flight, in order of addition
  Map* m_pMap = nullptr;                    // not owned, not saved
  LayerGraphSet* m_pLayerGraphs = nullptr;  // not owned, not saved
  // The grid's obstacle cells for segment walks; not owned, not saved; null: no obstacles.
  const GridSegmentCells* m_pSegmentCells = nullptr;
  int32_t m_targetTime = 0;                 // not saved: given by the game client
  int32_t m_scenarioNodeId = -1;            // not saved: set by the battle entry
  // Not saved: set by the battle entry from the scenario (BattleRules::m_nScriptCompanyBound).
  int32_t m_scriptCompanyBound = BattleRules::m_nScriptCompanyBound;
  // Not saved: the game time of the last refused script creation's log record (one a tick).
  int32_t m_lastCreationRefusal = -1;
  int32_t m_nextUnitID = 0;
  int32_t m_nextCompanyID = kFirstCompanyID;
  int32_t m_nextMapEntityID = 0;
  // By key, ordered because it is saved in iteration order; the values are owned elsewhere.
  std::map<uint32_t, void*> m_ModifierDataMap;
  bool m_isEndGame = false;

 private:
  // The value of a used slot, null for a free one or a stored null.
  template <class T>
  static T* Lookup(const kv::kvMapVector<T*>& table, int32_t id) {
    T* const* slot = table.Find(id);
    return slot ? *slot : nullptr;
  }
  // One subscription of the damage event; not saved.
  struct DamageCompanyHandler {
    void* object = nullptr;
    const std::type_info* type = nullptr;
    std::array<unsigned char, 16> method{};
    std::function<void(int32_t, int32_t, int32_t, int32_t)> call;
  };
  template <class C>
  static DamageCompanyHandler MakeHandler(C* object, void (C::*method)(int32_t, int32_t, int32_t, int32_t));

  // Stores a new group at the smallest free id (raising "CS::Group::Add"); the stored group.
  Group* AddNewGroup();
  // One step of the move: moved holds the ids of the companies already moved, so a cycle of links
  // ends.
  void ChangeCompanyCombatant(Company* company, Combatant* from, Combatant* to, Group* group, std::set<int32_t>& moved);

  std::list<DamageCompanyHandler> m_damageCompanyHandlers;  // most recent first
};

template <class C>
CombatState::DamageCompanyHandler CombatState::MakeHandler(C* object,
                                                           void (C::*method)(int32_t, int32_t, int32_t, int32_t)) {
  static_assert(sizeof(method) <= sizeof(DamageCompanyHandler::method), "member pointer wider than its record");
  DamageCompanyHandler handler;
  handler.object = object;
  handler.type = &typeid(C);
  std::memcpy(handler.method.data(), &method, sizeof(method));
  handler.call = [object, method](int32_t a, int32_t b, int32_t c, int32_t d) { (object->*method)(a, b, c, d); };
  return handler;
}

template <class C>
void CombatState::AddDamageCompanyHandler(C* object, void (C::*method)(int32_t, int32_t, int32_t, int32_t)) {
  m_damageCompanyHandlers.push_front(MakeHandler(object, method));
}

template <class C>
int32_t CombatState::RemoveDamageCompanyHandler(C* object, void (C::*method)(int32_t, int32_t, int32_t, int32_t)) {
  const DamageCompanyHandler probe = MakeHandler(object, method);
  for (auto it = m_damageCompanyHandlers.begin(); it != m_damageCompanyHandlers.end(); ++it) {
    if (it->object == probe.object && *it->type == *probe.type && it->method == probe.method) {
      m_damageCompanyHandlers.erase(it);
      return 0;
    }
  }
  return 1;
}

}  // namespace logic
