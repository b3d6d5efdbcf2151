#pragma once
// logic::UnitWeaponInfo: the shared, read-only description of one weapon, read by the prototype
// store from "/root/preferences/prototypes/weapons" the first time its name is asked for. Unit
// states' weapon mounts point at it; it owns its two weapon rules, each pointing back to it.
// Rules: created and copied under the store lock; not changed once registered (modifiers change
// unregistered copies); read from any thread.
#include <cstdint>
#include <memory>

#include "logic/Units/WeaponRules.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

namespace kv {
class kvDMNode;
}

namespace logic {

class UnitWeaponInfo {
 public:
  static constexpr const char* kTypeName = "class logic::UnitWeaponInfo";
  // Armour classes, the columns of the damage values: none, mixed, light, medium, heavy, air, np.
  static constexpr uint32_t kArmourClasses = 7;

  UnitWeaponInfo() = default;
  // Copies the name, the base name and every value; the copy gets rule objects of its own from
  // the two rule patterns, pointing at the copy, and no index.
  UnitWeaponInfo(const UnitWeaponInfo& other);
  UnitWeaponInfo& operator=(const UnitWeaponInfo&) = delete;
  ~UnitWeaponInfo();

  // A saved game enters the prototype as a cross-reference target only; its values come from the
  // data tree.
  void Serialize(kv::Archive&) {}

  // Binds the calculator, then the updater, from the rule patterns where they are missing, each
  // pointing at this prototype.
  void BindRules();

  int32_t prototypeID = -1;  // index in the prototype store; -1 until registered
  kv::kvString name;         // the store key
  kv::kvString m_baseName;   // the name it was read under; differs from name in modified copies
  int32_t direct_damage[kArmourClasses] = {};  // damage of a direct hit, per armour class
  int32_t splash_damage[kArmourClasses] = {};  // damage of the splash, per armour class
  int32_t morale_damage = 1;
  float min_range = 0.0f;   // the weapon cannot fire at targets nearer than this
  float max_range = 100.0f; // the weapon reaches targets nearer than this
  float force = 0.0f;
  float deviation = 0.0f;
  float close_mult = 1.0f;
  float hit_chance = 0.0f;  // its chance to hit when the targeting table names none
  int32_t inv_shell_speed = 10;
  kv::kvString shell_path_model;
  int32_t splash_radius = 0;
  int32_t is_grenade = 0;
  float burn_chance = 0.0f;
  float fire_sector = 0.0f;
  float fire_sector_v = 0.0f;
  float fire_sector_ui = 3.4028235e38f;  // the largest finite float
  int32_t fire_range_ui = 0;
  float angular_velocity = 0.0f;
  int32_t pre_fire_time = 0;   // ms
  int32_t post_fire_time = 0;  // ms
  int32_t reload_time = 0;     // ms
  int32_t max_delay_time = 0;  // ms
  int32_t fire_nodes = 1;
  int32_t burst_shots = 1;
  int32_t burst_inv_rate = 0;  // ms
  int32_t ignore_obstacles = 0;
  std::unique_ptr<rule::WeaponUpdaterBase> m_pUpdater;        // points back to this prototype
  std::unique_ptr<rule::WeaponCalculatorBase> m_pCalculator;  // points back to this prototype
};

// The weapon's entry in the data tree, or null (no entry is silent; a missing data root logs
// "GetWeaponNode: Invalid app preferences" on every call). Takes the data lock, then the store lock.
kv::kvDMNode* GetWeaponNode(const kv::kvString& name);
// A new, unregistered weapon prototype read from the data tree, or null after the error record
// "Unknown Weapon prototype - %s". Adds the child "name" to the entry. Under the store lock.
std::unique_ptr<UnitWeaponInfo> CreateWeaponPrototypeFromDataManager(const kv::kvString& name);

}  // namespace logic
