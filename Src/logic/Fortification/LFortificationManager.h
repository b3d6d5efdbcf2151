#pragma once
// logic::LFortificationManager: the one owner of a battle's fortifications (LFortification.h) and
// the registry of which unit holds or walks to which fortification position. The combat state
// creates it, starts it, archives it as "Cross(*m_poFortificationManager)" (class version 4) and
// tells it when a map entity is damaged or destroyed or a vehicle runs into a fortification; every
// 100 ms its repeater drops the references of units that have left and gives houses their
// firepoint companies or takes them away.
//
// A fortification's number is its index in m_conFortifications; references and linked numbers use
// it, orders and commands name a fortification by number or by its id (m_nFortID).
// Rules: logic thread only, inside the battle's step. Every iteration order here is part of the
// lock-step simulation: vector order of fortifications, ascending unit id of the references,
// ascending keys of the house maps. Lookups never fail: they answer the shared empty objects, null
// or -1. Display commands go onto the one display queue under its lock.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "logic/Core/PointT.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/Repeater.h"
#include "logic/Fortification/LFortification.h"
#include "logic/Fortification/ModelFortFile.h"
#include "logic/Movement/Grid.h"
#include "logic/Core/LogicMessages.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Containers/kvMapVector.h"

namespace kv {
class kvDMNode;
class kvStream;
}

namespace logic {

class Shape;
class Unit;
class UnitPrototype;

// What the manager knows of a unit given a fortification position. Saved by name: "nFortNumberInVector",
// "nPosNumberInVector", "bLoaded", "nFortID", "nCompanyID", "bNeedCorrection".
struct StPositionRef {
  static constexpr const char* kTypeName = "struct logic::StPositionRef";
  void Serialize(kv::Archive& ar);

  int32_t nFortNumberInVector = -1;  // the fortification's number
  int32_t nPosNumberInVector = -1;   // its inner position
  bool bLoaded = false;              // the unit has arrived and is inside
  bool bNeedCorrection = false;      // its place is corrected when it leaves
  int32_t nFortID = -1;              // the fortification's id
  int32_t nCompanyID = -1;           // the unit's company when the reference was made
};

// The unit prototypes a fortification modifier admits; each saved as a prototype reference.
struct PrototypeIdList {
  static constexpr const char* kTypeName = "class kv::kvList<int>";
  void Serialize(kv::Archive& ar);
  std::list<int32_t> ids;
};

class LFortificationManager : public CombatStateAccessor, public MessageSubscriber {
 public:
  static constexpr const char* kTypeName = "class logic::LFortificationManager";
  static constexpr int32_t kArchiveVersion = 4;
  // The period of Update, ms.
  static constexpr int32_t kPeriod = 100;
  // nextFreeFortID's range: ids below it.
  static constexpr int32_t kFortIdLimit = 32000;

  // battle: the owning combat state (null: the current one, for managers outside a battle).
  explicit LFortificationManager(CombatState* battle = nullptr);
  ~LFortificationManager() override;
  LFortificationManager(const LFortificationManager&) = delete;
  LFortificationManager& operator=(const LFortificationManager&) = delete;

  // The owning battle, else the current one; null outside a battle.
  CombatState* GetCombatState() const;

  // --- lifecycle and messages (LFortificationManager.cpp) ---
  // Deletes every fortification and empties the fortification lists, the references and the
  // modifier tables; the house maps and the release list too, so none keeps a deleted house.
  void clear();
  // Subscribes to "CS::Company::Remove" and "CS::Unit::Remove" and queues its repeater (time -1).
  void Start();
  void OnMessage(int32_t id) override;
  // The 100 ms step: drops the references of released units, then adds or removes firepoint
  // companies of houses.
  void Update();
  void onCompanyRemoved();

  // --- lookups ---
  const LFortification& getFortification(int32_t number) const;
  size_t getFortificationCount() const { return m_conFortifications.size(); }
  // The first fortification with the id, null / -1 when none.
  LFortification* findFortification(int32_t fortID) const;
  int32_t findFortificationIndex(int32_t fortID) const;
  // The number of the fortification whose centre is nearest (the lower number on ties); -1 none.
  int32_t findNearestFortification(const common::PointT<float>& point) const;
  // The id of that fortification; -1 when there are none.
  int32_t findNearestFortificationId(const common::PointT<float>& point) const;
  // The unit's reference, null when it has none.
  const StPositionRef* getPositionRef(int32_t unitID) const { return m_conPosReferences.Find(unitID); }
  // The fortification of the unit's loaded reference; null when it has none or is not inside.
  const LFortification* getUnitFortification(int32_t unitID) const;
  // which kInner: the unit's inner position; kDoor: that position's door point.
  const LFortPosition& getUnitPosition(int32_t unitID, int32_t which) const;
  // The door point of the unit's position when it has one, else the position itself.
  const LFortPosition& getUnitEntryPoint(int32_t unitID) const;
  bool canUnitAct(int32_t unitID) const;
  bool isUnitOnPosition(int32_t unitID) const;
  // The house / fortification the company's first loaded unit is in; null when none.
  const LFortificationHouse* getCompanyFortification(int32_t companyID) const;
  const LFortification* getCompanyAnyFortification(int32_t companyID) const;
  // The lowest company id occupying the house with that id; -1 when none.
  int32_t getHouseCompany(int32_t fortID) const;

  // --- combat-state hooks ---
  // The map entity of a house was hit: the house drops the windows it can no longer hold.
  void onMapEntityDamaged(int32_t entityID, int32_t attackerCombatantID);
  // A map entity is destroyed (attacker: the shot's combatant, 0 without a shot): positions on it
  // close and their occupants die (LFortificationManager_records.cpp).
  void onMapEntityDestroyed(int32_t entityID, int32_t attackerCombatantID);
  // A vehicle touches a fortification entity: units on their positions ahead of it are alarmed.
  void onVehicleHitFortification(int32_t unitID, int32_t entityID);
  // The map-entity loader's call for every entity it places. A prototype node with a "unit"
  // child makes the entity a house (its "file" names a model file) or a static unit of the
  // technical company (only a "prototype"); nothing without one or without a combat state.
  void onMapEntityLoaded(int32_t entityID, kv::kvDMNode* prototypeNode);

  // --- houses from model files (LFortificationManager_houses.cpp) ---
  // Builds the house of the entity from the model file its "unit" node names: doors with 32
  // inner positions each (drawn from the battle's generator), windows as firepoints, the id the
  // first free one from m_nGenericFortID up. Nothing when the elements do not make a house.
  void createHouseFromModelFile(int32_t entityID, kv::kvDMNode* prototypeNode);
  // The file's elements through the resource manager, widened with the program's code page; an
  // unreadable file leaves the list empty with "Error: can't open file: '%s'".
  void readModelFile(const kv::kvString& path, ModelFortElements& elements);
  void LoadModelFile(std::u16string_view text, ModelFortElements& elements, const kv::kvString& path);
  // Moves the elements onto the entity (doors first back by the node's "doorshift"), drops the
  // doors on closed cells or off the map and turns damage values into hit-point thresholds. True
  // when a door is left; the entity without a border and a file without a door are reported.
  bool prepareModelElements(CombatState& state, ModelFortElements& elements, const Grid::MapEntityData& entity,
                            kv::kvDMNode* unitNode, const kv::kvString& prototypeName);
  // The company of the static units ("TECHICAL", owned by the first combatant with flag bit 0,
  // a Neutral order), made on first use. Without such a combatant: an error and -1.
  int32_t getTechnicalCompany();
  // A static unit of the prototype at the point, in the company; its id, -1 without a combat
  // state, prototype or company.
  int32_t addUnitAt(const UnitPrototype* prototype, const Position& at, int32_t companyID);

  // --- other services ---
  // The smallest id in 0..31999 no fortification has; kFortIdLimit when all are taken.
  int32_t nextFreeFortID() const;
  // Gives every fortification whose id is -1, in vector order, the lowest id of 0..31999 that no
  // fortification has (one pass over the ids in use). Past the range: an error, the rest stay -1.
  void assignFreeFortIDs();
  // After a load: collects the modifier names, binds every fortification to the map and applies
  // the position modifiers. Nothing without a combat state.
  void bindFortifications();
  // One UpdateFortState per house of m_DecorationFortHouse (ascending entity): shown free.
  void pushInitialHouseStates();
  // The company no longer occupies its house: the house is shown free and the entry erased.
  void resetHouseOfCompany(int32_t companyID);
  // The unit prototypes a fortification modifier admits; a modifier that has an entry keeps it.
  void setModifierPrototypes(int32_t modifierIndex, const std::vector<int32_t>& prototypeIDs);
  // A group modifier without an entry gets its members' prototypes, member by member.
  void setGroupModifierPrototypes(int32_t modifierIndex, const std::vector<int32_t>& memberIndices);
  // The unit prototype ids admitted for the modifier; null when it has no entry.
  const std::list<int32_t>* getModifierPrototypes(int32_t modifierIndex) const;

  // --- house firepoint companies (LFortificationManager_firepoints.cpp) ---
  // The companies of the units loaded into the fortification with that id, in the order of the
  // references (ascending unit id), each once; empty when there is no such fortification.
  std::list<int32_t> getLoadedCompanies(int32_t fortID) const;
  // Mans the windows of a newly occupied house: a "HOUSE_FIREPOINTS" company of the first
  // occupying company's combatant, one InfantryFireplace per window just outside the border,
  // under a FirepointSupport order naming the house's id. Its id; -1 and nothing made without
  // that company prototype (the next Update tries again) or without an existing occupant.
  int32_t addFirepointCompany(LFortificationHouse& house);
  // One firepoint unit of the prototype in the company, 0.05 beyond the last border edge of the
  // entity that the window's ray crosses (at the window itself when none does), with its
  // CreateFortFirepoint display command. Its id; -1 when the entity has no border polygon.
  int32_t createFirepointUnit(const UnitPrototype* prototype, int32_t companyID, const FirepointInfo& firepoint,
                              int32_t entityID);
  // The last occupant has left: the firepoint units go with their Destroy display commands (the
  // combat state removes the emptied company), every window shows unit -1 and the house has no
  // firepoint company again.
  void removeFirepointCompany(LFortificationHouse& house);

  // --- occupation records (LFortificationManager_records.cpp) ---
  // The unit has reached its position: false when it does not exist, has no reference, is
  // already inside, or the position cannot be held (kind -1) or is closed.
  bool confirmOccupation(int32_t unitID);
  // The unit's company now occupies the house of its reference, when that is a house.
  void registerHouseCompany(const Unit& unit);
  // The unit leaves its position or has died; its reference goes at the next Update.
  void releaseUnit(int32_t unitID);
  // Releases the references of units that no longer exist.
  void purgeDeadReferences();
  // The existing units loaded into the fortification with that id, in ascending unit id.
  std::list<int32_t> getLoadedUnits(int32_t fortID) const;

  // Test and builder access: appends a fortification (owned from now on); its number.
  int32_t addFortification(std::unique_ptr<LFortification> fortification);
  // Gives a unit a position reference (the planner's part); replaces an existing one.
  void setPositionRef(int32_t unitID, const StPositionRef& ref);
  // Records a house built on a map entity.
  void setDecorationHouse(int32_t entityID, LFortificationHouse* house) { m_DecorationFortHouse[entityID] = house; }

  // --- occupancy planning (LFortificationManager_planning.cpp) ---
  // A fortification number and one of its inner positions.
  struct PositionPair {
    int32_t fortNumber = -1;
    int32_t position = -1;
  };
  // The point a unit of a planning run is sent to.
  using Place = common::PointT<float>;

  // The free inner positions of the fortification: -1 for a bad number; a house with any
  // occupant has none. mode -1 only counts; any other mode also fills m_vecTemp (per position -1
  // free, the holding unit's id, or -2 closed) and sets m_nLastFortNumber. References of units
  // that no longer exist are erased on the way.
  int32_t countFreePositions(int32_t number, int32_t mode);
  // The free positions of the fortification and, after it, of each one it is linked with.
  int32_t countFreePositionsInGroup(int32_t number);
  // True when every inner position would be taken by a unit of the list that does not stand on
  // one already; false without inner positions.
  bool isFortificationFull(const std::list<int32_t>& units, int32_t number) const;
  // Whether a unit of the prototype may take the position: any prototype where the position has
  // no modifiers, else only those one of its modifiers lists.
  bool canUnitTypeUsePosition(int32_t prototypeID, const LFortPosition& position) const;
  // The default formation for count units of the first listed unit's company, anchored at the
  // fortification's centre (a house: at its door nearest the company); null without such a unit.
  std::unique_ptr<Shape> makeSurroundShape(const std::list<int32_t>& units, int32_t count, int32_t number) const;
  // One prototype group's assignment: the units of group then of others, matched to the places
  // by minimum cost; the first pairs.size() places are the pairs' positions. Afterwards group
  // holds the units given positions (their references written, not loaded), others those on
  // extra places in place order, places and pairs what no unit took.
  void assignUnitsToPlaces(std::list<int32_t>& group, std::list<int32_t>& others, std::list<Place>& places,
                           std::list<PositionPair>& pairs);
  // Plans the units (consumed) into the fortification, prototype group by prototype group in the
  // order of their first live units: placed gets the units given positions, extra those sent to
  // the surround shape, which is made when the positions cannot take every unit. owner is the
  // units' combatant; -1 plans nothing. A group that cannot get a place for each unit is left out.
  void planPositions(int32_t number, int32_t owner, std::list<int32_t>& units, std::list<int32_t>& placed,
                     std::list<int32_t>& extra, std::unique_ptr<Shape>& shape);
  // Plans the units into the fortification; the list becomes the units given positions. Nothing
  // when no listed unit exists or its company has no combatant.
  void occupyWithUnits(std::list<int32_t>& units, int32_t number);
  // Plans the companies' units into the fortification, the company nearest its centre first;
  // units already on a position of it count as placed, references to other fortifications are
  // cleared first. companiesOut gets the listed companies of the placed units in their order.
  // False for a bad number, or when no unit is inside or left to plan.
  bool occupyWithCompanies(int32_t number, const std::list<int32_t>& companies, std::list<int32_t>& companiesOut,
                           std::list<int32_t>& placed, std::list<int32_t>& extra, std::unique_ptr<Shape>& shape);

  // --- cache files (LFortificationManager_cache.cpp) ---
  // Appends the fortifications of a cache file (after clear when clearFirst), then binds them to
  // the map unless skipBinding, and gives those with id -1 the lowest free ids in turn. False,
  // with the manager as it was, when the file cannot be opened or read whole; m_sLastFullFileName
  // is the file's name either way.
  bool LoadCache(const kv::kvString& fileName, bool clearFirst, bool skipBinding);
  // Writes every fortification to the file (an empty name: m_sLastFullFileName) in the version-4
  // form; false with an error record when it cannot be written.
  bool SaveCache(const kv::kvString& fileName);
  // LoadCache's read of an open stream, without its records, name and binding: true when the
  // stream held a cache whole, whose fortifications are then appended.
  bool readCacheStream(kv::kvStream& stream);

  // --- archive (LFortificationManager_archive.cpp) ---
  // The saved-game form, or the cache form while m_bCacheMode is set.
  void Serialize(kv::Archive& ar);

  using HouseMap = std::map<int32_t, kv::CrossPtr<LFortificationHouse>>;

  std::vector<int32_t> m_vecUnitIDsForTeleportation;  // saved; never filled
  std::vector<std::unique_ptr<LFortification>> m_conFortifications;  // by number
  kv::kvMapVector<StPositionRef> m_conPosReferences;  // by unit id
  std::vector<int32_t> m_vecTemp;                     // the occupants of m_nLastFortNumber
  std::list<kv::kvString> m_vecAllModifierNames;      // every position modifier name, once
  kv::kvMapVector<PrototypeIdList> m_mapVectorPrototypeIDs;  // by modifier index
  kv::kvString m_sLastFullFileName;                   // the cache file last read or written
  int32_t m_PrimaryCompanyID = -1;                    // the technical company of static units
  HouseMap m_DecorationFortHouse;                     // map entity -> house built on it
  HouseMap m_FirePointlCompanyFortHouse;              // firepoint company -> its house
  HouseMap m_SimpleCompanyFort;                       // occupying company -> house
  int32_t m_nLastFortNumber = -1;
  bool m_bCacheMode = false;                          // not saved: a cache file is read or written
  int32_t m_nGenericFortID = 400;                     // the id the next model-file house takes
  std::list<int32_t> m_UnregisteredUnitIDs;           // released units whose references go next

 private:
  // Queues a dsp::cmd::UpdateFortState: the house on the entity shown occupied by the company or free.
  static void pushHouseState(bool occupied, int32_t entityID, int32_t companyID);
  // Update's first step for one released unit.
  void processUnregisteredUnit(int32_t unitID);
  // Loading: every house-map entry must name a house of m_conFortifications.
  bool checkHouseMaps(kv::Archive& ar) const;
  // Which of the ids 0..kFortIdLimit - 1 a fortification holds.
  std::vector<bool> usedFortIDs() const;

  // The cache form of Serialize: writes the fortifications; reading leaves them in m_pendingCache.
  void serializeCache(kv::Archive& ar);
  // Adds what a successful cache pass read to m_conFortifications, links renumbered.
  void takePendingCache();

  struct PendingCache;
  struct PendingCacheDeleter {
    void operator()(PendingCache* pending) const;
  };
  CombatState* m_battle;  // the owner; not saved
  std::unique_ptr<PendingCache, PendingCacheDeleter> m_pendingCache;  // only during LoadCache
};

namespace eval {
// The manager's periodic evaluation, registered as "logic::eval::Repeater<logic::LFortificationManager>".
template <>
inline constexpr const char* kRepeaterTypeName<LFortificationManager> =
    "class logic::eval::Repeater<class logic::LFortificationManager>";

template <>
struct RepeatedObject<LFortificationManager> {
  static int32_t Period(LFortificationManager&) { return LFortificationManager::kPeriod; }
  static void Step(LFortificationManager& manager, CombatState&) { manager.Update(); }
};
}  // namespace eval

}  // namespace logic
