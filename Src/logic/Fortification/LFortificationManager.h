#pragma once
// logic::LFortificationManager: the battle's fortifications, houses and firing positions, run
// periodically by its repeater (object id (0, -1)). The fortifications are numbered from 0 in the
// order the manager takes them; orders and commands name them by that number. Only what the combat
// state, the orders and the commands call is here yet: its start, its period and step, the lookups
// by number, id and nearest point, the fortification a company occupies, the modifier sinks and
// its serializer. Loading the fortifications comes with the fortification subsystem; until then
// the list stays empty unless a caller adds records.
// Rules: logic thread only; owned by the combat state.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/LogicMessages.h"
#include "logic/Core/PointT.h"
#include "logic/Core/Position.h"
#include "logic/Core/Repeater.h"
#include "zorez/Archive/Archive.h"

namespace kv {
class kvDMNode;
}

namespace logic {

// A fortification: its identifying id (-1 in the empty record), where it stands and which way it
// faces, the company of its own that it names, and the companies whose units occupy it.
class LFortification {
 public:
  virtual ~LFortification() = default;
  int32_t m_id = -1;
  Position m_position;  // x, y and angle
  int32_t m_companyID = -1;
  std::set<int32_t> m_occupants;
};

// A house: a fortification with entrances and the companies that man its firing points.
class LFortificationHouse : public LFortification {
 public:
  // The entrance nearest the point (smallest squared distance, the first on ties); the house's
  // own position and angle when it has none.
  Position getNearestEntrance(const common::PointT<float>& point) const;
  std::vector<Position> m_entrances;
  std::vector<int32_t> m_firepointCompanies;  // company ids
};

class LFortificationManager : public CombatStateAccessor, public MessageSubscriber {
 public:
  static constexpr const char* kTypeName = "class logic::LFortificationManager";

  int32_t GetPeriod() { return 100; }
  // One periodic step; nothing yet.
  void Step(CombatState&) {}
  // Subscribes to "CS::Company::Remove" and "CS::Unit::Remove" and adds its periodic evaluation to
  // the current combat state's queue (time -1, object id (0, -1)).
  void Start();
  // The fortification the company's units occupy, null when none.
  LFortification* getCompanyFortification(int32_t companyID);
  // The manager's saved members; none yet.
  void Serialize(kv::Archive&) {}

  // Offers a new map entity with its class node (whose "unit" child sets up a fortification or a
  // firing position). Recorded only until the fortification subsystem reads the node.
  void addMapEntity(int32_t entityId, kv::kvDMNode* classNode) { m_offeredMapEntities.emplace_back(entityId, classNode); }
  // The offered entities in order; not saved.
  std::vector<std::pair<int32_t, kv::kvDMNode*>> m_offeredMapEntities;

  // A map entity was hit and still stands, was destroyed, or a vehicle ran into a fortification
  // entity (combatantID: the attacker's, 0 when unknown). The fortifications' reactions come with
  // the fortification subsystem; until then nothing happens.
  void OnEntityDamaged(int32_t entityId, int32_t combatantID) { (void)entityId, (void)combatantID; }
  void OnEntityDestroyed(int32_t entityId, int32_t combatantID) { (void)entityId, (void)combatantID; }
  void OnVehicleContact(int32_t unitId, int32_t entityId) { (void)unitId, (void)entityId; }

  // Takes a fortification (the fortification subsystem's loaders add them); returns its number.
  int32_t AddFortification(std::unique_ptr<LFortification> fortification);
  // The fortification numbered `number`; a shared empty record (id -1, at the origin) for a
  // negative or unknown number.
  const LFortification& getFortification(int32_t number) const;
  // The number of the fortification with the id; -1 when none.
  int32_t getNumberById(int32_t id) const;
  // The number of the fortification nearest the point (smallest squared distance, the first on
  // ties); -1 when there are none.
  int32_t getNearestNumber(const common::PointT<float>& point) const;
  // The firing-point companies of the house numbered `number`; empty for anything else.
  std::vector<int32_t> getHouseFirepointCompanies(int32_t number) const;
  size_t getFortificationCount() const { return m_fortifications.size(); }

  // Keeps a copy of the unit prototype ids as those accepted by positions that list the modifier,
  // unless the modifier already has an entry.
  void RegisterModifierPrototypes(int32_t modifierIndex, const std::vector<int32_t>& prototypeIDs);
  // Gives a group modifier without an entry the concatenation, in member order, of the entries its
  // members have (members of index -1 or without an entry add nothing).
  void RegisterModifierGroup(int32_t groupIndex, const std::vector<int32_t>& memberIndices);
  // The unit prototype ids accepted for the modifier; null when it has no entry.
  const std::vector<int32_t>* getModifierPrototypes(int32_t modifierIndex) const;

 private:
  std::vector<std::unique_ptr<LFortification>> m_fortifications;  // by number
  std::map<int32_t, std::vector<int32_t>> m_modifierPrototypes;  // by modifier index
};

namespace eval {
// The manager's periodic evaluation, registered as "logic::eval::Repeater<logic::LFortificationManager>".
template <>
inline constexpr const char* kRepeaterTypeName<LFortificationManager> =
    "class logic::eval::Repeater<class logic::LFortificationManager>";
}  // namespace eval

}  // namespace logic
