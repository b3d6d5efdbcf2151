#pragma once
// The squads that make units fight from a fortification and take them out of it again:
// - AttackerInFortification attacks with the units sitting in a fortification's inner positions. A
//   position's own weapon unit (its occupant) is manned by the squad and fires, while the units at
//   such positions are kept from firing 1000 ms of every 1500 ms.
// - AttackerNearFortification attacks with the units standing around a fortification; it lives
//   while it has units.
// - FirepointArranger seats the units inside a house at the house's fire places and passes the
//   damage a fire place took while free on to a unit of the house.
// - FirepointsAttacker attacks with a house's fire places, looking for enemies around the unit
//   seated at each.
// - FortificationLeave takes the units of one company out of their positions at once.
// Each is made by class name through kv::PatternFactory<logic::squad::SquadBase> (its bare name and
// its type name) and archives its whole state by member name.
// Rules: logic thread only, inside the evaluation queue. Units, fire places and occupants that no
// longer exist are dropped where they are met, without a message.
#include <cstdint>
#include <list>
#include <map>
#include <utility>
#include <vector>

#include "logic/Tactics/Attackers.h"

namespace logic {
class InfantryFireplace;
}  // namespace logic

namespace logic::squad {

class AttackerInFortification : public AttackerSimple {
 public:
  static constexpr const char* kTypeName = "class logic::squad::AttackerInFortification";
  // The units at a manned occupant's positions may not fire for this long after each step.
  static constexpr int32_t kBlockedFireTime = 1000;
  // The restriction bit of firing.
  static constexpr uint32_t kFireRestriction = 2;

  AttackerInFortification() = default;
  // Every occupant still manned by this squad is free again (its m_transportID -1).
  ~AttackerInFortification() override;

  // "BaseClass<_base_class>(*this)", "m_BlockedUnitIDs".
  void Serialize(kv::Archive& ar) override;
  // Keeps the blocked units from firing, mans their occupants, then the attacker's step.
  void Step(CombatState& state) override;
  // Also forgets blocked units that are gone and lets an occupant go once none of its units is left
  // or it is gone itself.
  void RemoveMissingUnits() override;
  bool IsFinished() const override { return m_units.empty(); }
  // Lists the unit under the occupant of its inner position (when that exists), then appends it.
  // Nothing without a battle or a manager, or when the unit does not exist.
  void AddUnit(int32_t unitID);
  // Takes the units out of the squad and of the occupants' lists; an occupant left without units
  // here is let go, so that the squad now holding them can man it.
  void releaseUnits(const std::list<int32_t>& units);

  std::map<int32_t, std::list<int32_t>> m_BlockedUnitIDs;  // occupant -> units at its positions

 private:
  // Sets the occupant's m_transportID back to -1 when this squad mans it.
  void freeOccupant(int32_t occupantID) const;
};

class AttackerNearFortification : public AttackerSimple {
 public:
  static constexpr const char* kTypeName = "class logic::squad::AttackerNearFortification";

  // "BaseClass<_base_class>(*this)".
  void Serialize(kv::Archive& ar) override;
  // Enemies or none, the squad keeps attacking while it has units.
  bool IsFinished() const override { return m_units.empty(); }
  // Removes, for each id, the first entry of m_units with it.
  void removeUnits(const std::list<int32_t>& units);
};

class FirepointsAttacker : public AttackerSimple {
 public:
  static constexpr const char* kTypeName = "class logic::squad::FirepointsAttacker";

  // "BaseClass<AttackerSimple>(*this)", "m_iSeaterID".
  void Serialize(kv::Archive& ar) override;
  // The search of the plain attacker around the unit seated at the fire place; nothing for a free
  // fire place, a seated unit that is gone, or a unit that is no fire place.
  void FindEnemiesAround(std::vector<int32_t>& out, const Unit& unit) const override;

  int32_t m_iSeaterID = -1;  // the company that holds the house; saved, not read here
};

class FirepointArranger : public SquadBase {
 public:
  static constexpr const char* kTypeName = "class logic::squad::FirepointArranger";
  static constexpr int32_t kPeriod = 250;
  // A fire place id and its pending damage.
  using Fireplace = std::pair<int32_t, int32_t>;

  // "BaseClass<SquadBase>(*this)", "m_nFortification".
  void Serialize(kv::Archive& ar) override;
  void Step(CombatState&) override { arrange(); }
  int32_t GetPeriod() const override { return kPeriod; }
  void Prepare() override { arrange(); }
  // Releases every fire place.
  void Stop() override;

  // Passes pending damage on to the house's units, checks the seats and seats the free house units
  // at the free fire places, largest pending damage first.
  void arrange();
  // The fire places with their pending damage, largest first; equal damages keep their order.
  std::vector<Fireplace> collectFireplaces() const;
  // Each fire place with pending damage hands it to the first live unit of house and is released;
  // a unit the damage kills leaves house.
  void transferDamage(std::list<int32_t>& house);
  // Seats the units of house in order at the fire places of free, taking from the head group of
  // equal damage one drawn from the battle's generator.
  void seatUnits(const std::list<int32_t>& house, std::vector<Fireplace>& free);

  int32_t m_nFortification = -1;  // the id of the house; m_units are its fire places

 private:
  // The fire place with the id, null when it is gone or is no fire place.
  InfantryFireplace* fireplace(int32_t unitID) const;
};

class FortificationLeave : public SquadBase {
 public:
  static constexpr const char* kTypeName = "class logic::squad::FortificationLeave";
  static constexpr int32_t kPeriod = 10000;

  // "BaseClass<_base_class>(*this)", "m_bInitialized".
  void Serialize(kv::Archive& ar) override;
  int32_t GetPeriod() const override { return kPeriod; }
  // The units walk from corrected entrances, leave their positions and take their fastest state;
  // nothing without a manager (the squad then never finishes).
  void Prepare() override;
  bool IsFinished() const override { return m_bInitialized; }

  bool m_bInitialized = false;  // the units have been taken out
};

}  // namespace logic::squad
