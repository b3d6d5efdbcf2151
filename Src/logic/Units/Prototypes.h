#pragma once
// The prototype store: what a weapon, a unit, a company and a race are. Units, companies and
// combatants point at their prototypes and never own them; the store keeps every prototype until
// exit, and a dummy of each kind stands in where none is known, so those pointers are never null.
// Only what the combat state's records read is here yet; the prototypes' data comes with the store's
// readers of the prototype data.
// Prototypes are saved by the store, before the battle, so that the records' cross references to
// them resolve; their own members come with the store's archive form.
// Rules: logic thread only (the store's lock comes with its readers).
#include <cstdint>
#include <memory>
#include <vector>

#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

namespace logic {

class LocalTrajectoryBuilder;

// One state of a unit prototype: how fast a unit in it drives, turns and speeds up.
struct UnitStateInfo {
  float velocity = 0.0f;          // top speed, map units per second
  float angular_velocity = 0.0f;  // radians per second
  float acceleration = 0.0f;      // map units per second squared
};

class WeaponPrototype {
 public:
  static constexpr const char* kTypeName = "class logic::WeaponPrototype";
  void Serialize(kv::Archive&) {}
  int32_t prototypeID = -1;
  float min_range = 0.0f;   // the weapon cannot fire at targets nearer than this
  float max_range = 0.0f;   // the weapon reaches targets nearer than this
  float hit_chance = 0.0f;  // its chance to hit when the targeting table names none
};

class UnitPrototype {
 public:
  static constexpr const char* kTypeName = "class logic::UnitPrototype";
  void Serialize(kv::Archive&) {}
  kv::kvString m_name;       // what upgrades name it by
  int32_t max_HP = 1;
  float value = 0.0f;        // the company strength weight
  float radius = 0.0f;       // the room it takes, map units
  uint32_t unit_class = 0;   // low four bits: mobility kind (1 infantry, 2 heavy, 3 light, 4 aircraft)

  // The prototype's default weapon; the dummy weapon when it names none.
  const WeaponPrototype* getDefaultWeaponPrototype() const;
  // Set by the store's readers (and tests); null means the dummy weapon.
  const WeaponPrototype* m_pDefaultWeapon = nullptr;

  // Motion values ------------------------------------------------------------------------------
  float width = 0.0f;              // extent across the heading, map units
  float height = 0.0f;             // extent along the heading, map units
  float coupling_distance = 0.0f;  // how far behind its carrier's point a towed unit trails
  std::vector<UnitStateInfo> states;
  kv::kvString traj_builder;       // "Wheel", "Feet", "Towed", anything else: tracks
  // The builder traj_builder names, made by CreateLocalTrajectoryBuilder when the prototype is set
  // up; stateless, so copies of the prototype share it. Null until then.
  std::shared_ptr<const LocalTrajectoryBuilder> m_pTrajBuilder;
  // The state at index, or a standing state (all zero) for an index outside states.
  const UnitStateInfo& getState(int32_t index) const;
};

class CompanyPrototype {
 public:
  static constexpr const char* kTypeName = "class logic::CompanyPrototype";
  void Serialize(kv::Archive&) {}
  int32_t m_id = -1;  // its index in the store
  kv::kvString m_name;
  // The unit prototype a company without units stands for; null means the dummy unit prototype.
  const UnitPrototype* m_pPrimaryUnit = nullptr;
  const UnitPrototype* GetPrimaryUnitPrototype() const;
};

class RacePrototype {
 public:
  static constexpr const char* kTypeName = "class logic::RacePrototype";
  void Serialize(kv::Archive&) {}
  int32_t m_id = -1;  // its index in the store
  kv::kvString m_name;
};

const WeaponPrototype* GetDummyWeaponPrototype();
const UnitPrototype* GetDummyUnitPrototype();
// The default prototype of a new company.
const CompanyPrototype* GetDummyCompanyPrototype();
const RacePrototype* GetDummyRacePrototype();

// The race with that name, added to the store on first use with the next index; an empty name
// gives the dummy race.
const RacePrototype* GetRacePrototype(const kv::kvString& name);
// The race with that index; the dummy race for an unknown one.
const RacePrototype* GetRacePrototypeByID(int32_t id);
// Adds a weapon to the store under the next index (written into its prototypeID); the stored one.
const WeaponPrototype* AddWeaponPrototype(std::unique_ptr<WeaponPrototype> weapon);
// The weapon with that index; the dummy weapon for an unknown one.
const WeaponPrototype* GetWeaponPrototypeByID(int32_t id);
// Adds a company prototype to the store under the next index (written into its m_id); the stored one.
const CompanyPrototype* AddCompanyPrototype(std::unique_ptr<CompanyPrototype> prototype);
// The first stored company prototype of that name; null when none.
const CompanyPrototype* GetCompanyPrototype(const kv::kvString& name);

}  // namespace logic
