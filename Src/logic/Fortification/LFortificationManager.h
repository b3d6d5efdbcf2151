#pragma once
// logic::LFortificationManager: the battle's fortifications, houses and firing positions, run
// periodically by its repeater (object id (0, -1)). Only what the combat state calls is here yet:
// its start, its period and step, the fortification a company occupies and its serializer. The
// fortifications themselves come with the fortification subsystem.
// Rules: logic thread only; owned by the combat state.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "logic/Combat/CombatStateAccessor.h"
#include "logic/Combat/Repeater.h"
#include "logic/Game/LogicMessages.h"
#include "zorez/Archive/Archive.h"

namespace kv {
class kvDMNode;
}

namespace logic {

// A fortification: the company of its own that it names, and the companies whose units occupy it.
class LFortification {
 public:
  int32_t m_companyID = -1;
  std::set<int32_t> m_occupants;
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

  // Takes a fortification (the fortification subsystem's loaders add them); returns its id.
  int32_t AddFortification(std::unique_ptr<LFortification> fortification);

  // The unit prototype ids a firing position with the modifier of that index accepts, told by the
  // modifier in its set-up call; a list once given stays.
  void SetModifierPrototypes(int32_t modifierIndex, const std::vector<int32_t>& prototypeIds);
  // A group modifier's list, unless it has one: its members' lists (of the member indexes, -1 for
  // none) one after another; members without a list add nothing.
  void SetGroupModifierPrototypes(int32_t groupIndex, const std::vector<int32_t>& memberIndexes);
  // The list of the modifier of that index; null when it has none. Rebuilt at every start.
  const std::vector<int32_t>* GetModifierPrototypes(int32_t modifierIndex) const;

 private:
  std::map<int32_t, std::vector<int32_t>> m_modifierPrototypes;  // by modifier index
  std::map<int32_t, std::unique_ptr<LFortification>> m_fortifications;  // by id, in id order
};

namespace eval {
// The manager's periodic evaluation, registered as "logic::eval::Repeater<logic::LFortificationManager>".
template <>
inline constexpr const char* kRepeaterTypeName<LFortificationManager> =
    "class logic::eval::Repeater<class logic::LFortificationManager>";
}  // namespace eval

}  // namespace logic
