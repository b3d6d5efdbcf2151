#pragma once
// logic::Unit: one unit of the battle, owned by the combat state's unit table, which gives it its id.
// Only what the combat state and its company records read is here yet: ids, hit points, position,
// prototype, and per weapon its prototype and current target. The unit's behaviour comes with the
// units subsystem. Units are created by class name through kv::PatternFactory<logic::Unit>.
// Rules: logic thread only. Destroyed through its virtual destructor.
#include <cstdint>
#include <vector>

#include "logic/Combat/CombatStateAccessor.h"
#include "logic/Units/Position.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace logic {

class Unit : public kv::UsingClassFactory<Unit>, public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::Unit";

  // One weapon: what it is and the unit it aims at (-1 none).
  struct Weapon {
    const WeaponPrototype* m_pPrototype = nullptr;
    int32_t m_targetID = -1;
  };

  Unit() = default;
  virtual ~Unit() = default;
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  // The unit's saved members; the units subsystem fixes their form.
  virtual void Serialize(kv::Archive& ar);

  // Whether its position and heading equal the destination the traffic controller holds for it.
  bool isAtTrafficDestination() const;
  // The m_combatantID of its company, -1 without one.
  int32_t getCombatantId() const;
  // Its prototype; the dummy unit prototype when none is set.
  const UnitPrototype* getPrototype() const { return m_pPrototype ? m_pPrototype : GetDummyUnitPrototype(); }

  int32_t m_unitID = -1;     // set by the unit table
  int32_t m_companyID = -1;  // negative: no company
  int32_t m_HP = 1;
  Position m_position;
  const UnitPrototype* m_pPrototype = nullptr;
  std::vector<Weapon> m_weapons;
};

}  // namespace logic
