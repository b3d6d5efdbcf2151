/*
 * Turns a weapon's entry in the data tree into a UnitWeaponInfo and ties that object to its two
 * rule objects. A static registration gives the data manager a field list under the type name
 * "WeaponPrototype"; creation finds the entry by name, lets FillObject write the listed fields,
 * then corrects the index and names and binds the rules. Copying takes over the values but binds
 * new rules, since each rule holds a plain pointer to its prototype. A new data field therefore
 * needs a place both in the field list and in the copy constructor.
 */
#include "logic/Units/WeaponPrototype.h"

#include "logic/Core/PatternFactory.h"
#include "logic/Units/PrototypeData.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// The position of a key is the index into direct_damage, and the rules pick that index from the
// target's unit class. Reordering the keys would hand damage values to the wrong class:
// u"direct_damage_medium" must stay at 3.
constexpr const char16_t* kDirectDamageKeys[UnitWeaponInfo::kArmourClasses] = {
    u"direct_damage_none",  u"direct_damage_mixed", u"direct_damage_light", u"direct_damage_medium",
    u"direct_damage_heavy", u"direct_damage_air",   u"direct_damage_np"};
// Same order as the direct damage keys, since both arrays are read with the same column number.
constexpr const char16_t* kSplashDamageKeys[UnitWeaponInfo::kArmourClasses] = {
    u"splash_damage_none",  u"splash_damage_mixed", u"splash_damage_light", u"splash_damage_medium",
    u"splash_damage_heavy", u"splash_damage_air",   u"splash_damage_np"};

// The fields of "WeaponPrototype", in the order of its description.
bool EnumerateWeaponPrototype(void* object, int index, kv::DM_FieldInfoBase** field) {
  // Maps an index to one field: 0 and 1 are the name and the index, 2 to 8 direct damage, 9 to 15
  // splash damage, 16 to 40 the rest. Index 12, for example, gives damage 10, which is
  // splash_damage[3] under u"splash_damage_medium".
  if (index < 0) return false;
  auto& w = *static_cast<UnitWeaponInfo*>(object);
  const int damage = index - 2;  // the seven direct damages, then the seven splash damages
  if (index == 0) {
    *field = kv::NamedField(kv::NewString(&w.name), u"name");
  } else if (index == 1) {
    *field = kv::NamedField(kv::NewInt(&w.prototypeID), u"prototypeID");
  } else if (damage >= 0 && damage < 7) {
    *field = kv::NamedField(kv::NewInt(&w.direct_damage[damage]), kDirectDamageKeys[damage]);
  } else if (damage >= 7 && damage < 14) {
    *field = kv::NamedField(kv::NewInt(&w.splash_damage[damage - 7]), kSplashDamageKeys[damage - 7]);
  }
  // Below 16 the chain above has already set the field. The switch starts again from zero, so its
  // last case, 24, is index 40, and index 41 returns false with the field untouched.
  if (index < 16) return true;
  switch (index - 16) {
    case 0: *field = kv::NamedField(kv::NewInt(&w.morale_damage), u"morale_damage"); return true;
    case 1: *field = kv::NamedField(kv::NewFloat(&w.max_range), u"max_range"); return true;
    case 2: *field = kv::NamedField(kv::NewFloat(&w.min_range), u"min_range"); return true;
    case 3: *field = kv::NamedField(kv::NewFloat(&w.force), u"force"); return true;
    case 4: *field = kv::NamedField(kv::NewFloat(&w.deviation), u"deviation"); return true;
    case 5: *field = kv::NamedField(kv::NewFloat(&w.close_mult), u"close_mult"); return true;
    case 6: *field = kv::NamedField(kv::NewFloat(&w.hit_chance), u"hit_chance"); return true;
    case 7: *field = kv::NamedField(kv::NewInt(&w.inv_shell_speed), u"inv_shell_speed"); return true;
    case 8: *field = kv::NamedField(kv::NewString(&w.shell_path_model), u"shell_path_model"); return true;
    case 9: *field = kv::NamedField(kv::NewInt(&w.splash_radius), u"splash_radius"); return true;
    case 10: *field = kv::NamedField(kv::NewInt(&w.is_grenade), u"is_grenade"); return true;
    case 11: *field = kv::NamedField(kv::NewFloat(&w.burn_chance), u"burn_chance"); return true;
    case 12: *field = kv::NamedField(kv::NewFloat(&w.fire_sector), u"fire_sector"); return true;
    case 13: *field = kv::NamedField(kv::NewFloat(&w.fire_sector_v), u"fire_sector_v"); return true;
    case 14: *field = kv::NamedField(kv::NewFloat(&w.fire_sector_ui), u"fire_sector_ui"); return true;
    case 15: *field = kv::NamedField(kv::NewInt(&w.fire_range_ui), u"fire_range_ui"); return true;
    case 16: *field = kv::NamedField(kv::NewFloat(&w.angular_velocity), u"angular_velocity"); return true;
    case 17: *field = kv::NamedField(kv::NewInt(&w.pre_fire_time), u"pre_fire_time"); return true;
    case 18: *field = kv::NamedField(kv::NewInt(&w.post_fire_time), u"post_fire_time"); return true;
    case 19: *field = kv::NamedField(kv::NewInt(&w.reload_time), u"reload_time"); return true;
    case 20: *field = kv::NamedField(kv::NewInt(&w.max_delay_time), u"max_delay_time"); return true;
    case 21: *field = kv::NamedField(kv::NewInt(&w.burst_shots), u"burst_shots"); return true;
    case 22: *field = kv::NamedField(kv::NewInt(&w.burst_inv_rate), u"burst_inv_rate"); return true;
    case 23: *field = kv::NamedField(kv::NewInt(&w.ignore_obstacles), u"ignore_obstacles"); return true;
    case 24: *field = kv::NamedField(kv::NewInt(&w.fire_nodes), u"fire_nodes"); return true;
    default: return false;
  }
}

// Runs during static initialisation. The name must match the one passed to FillObject when a
// prototype is created.
const bool g_weaponTypeRegistered = kv::kvDataManager::RegisterType(u"WeaponPrototype", EnumerateWeaponPrototype,
                                                                    kv::CreateDataRecord<UnitWeaponInfo>, kv::DestroyDataRecord<UnitWeaponInfo>);

PrototypeDataRoot& WeaponsRoot() {
  // Built on the first call rather than at program start, so it does not depend on the order in
  // which other files initialise their statics.
  static PrototypeDataRoot root(u"/root/preferences/prototypes/weapons");
  return root;
}

}  // namespace

// Lists the members by hand: one left out would silently keep its default in the copy. prototypeID
// is left out on purpose and stays -1, because the copy has no place in the store yet.
UnitWeaponInfo::UnitWeaponInfo(const UnitWeaponInfo& other)
    : name(other.name),
      m_baseName(other.m_baseName),
      morale_damage(other.morale_damage),
      min_range(other.min_range),
      max_range(other.max_range),
      force(other.force),
      deviation(other.deviation),
      close_mult(other.close_mult),
      hit_chance(other.hit_chance),
      inv_shell_speed(other.inv_shell_speed),
      shell_path_model(other.shell_path_model),
      splash_radius(other.splash_radius),
      is_grenade(other.is_grenade),
      burn_chance(other.burn_chance),
      fire_sector(other.fire_sector),
      fire_sector_v(other.fire_sector_v),
      fire_sector_ui(other.fire_sector_ui),
      fire_range_ui(other.fire_range_ui),
      angular_velocity(other.angular_velocity),
      pre_fire_time(other.pre_fire_time),
      post_fire_time(other.post_fire_time),
      reload_time(other.reload_time),
      max_delay_time(other.max_delay_time),
      fire_nodes(other.fire_nodes),
      burst_shots(other.burst_shots),
      burst_inv_rate(other.burst_inv_rate),
      ignore_obstacles(other.ignore_obstacles) {
  for (uint32_t i = 0; i < kArmourClasses; ++i) {
    direct_damage[i] = other.direct_damage[i];
    splash_damage[i] = other.splash_damage[i];
  }
  // The source's rules cannot be shared, as their m_pPrototype points at the source. Both pointers
  // are still null here, so this makes a new pair for the copy.
  BindRules();
}

UnitWeaponInfo::~UnitWeaponInfo() {
  // The rules go before the members they can reach through their back pointer. The explicit resets
  // also fix the order, updater first; by declaration order alone the calculator would be
  // destroyed first.
  m_pUpdater.reset();
  m_pCalculator.reset();
}

void UnitWeaponInfo::BindRules() {
  // The result is not used. Naming the function makes the linker bring in the object file whose
  // static initialisers register both patterns.
  rule::WeaponRulePatternsRegistered();
  auto& factory = PatternFactory<rule::WeaponBase>::instance();
  // Each rule is made only where it is missing, so a second call changes nothing. The pattern has
  // to be registered under exactly this name, since the instance is used right after the lookup.
  if (!m_pCalculator) {
    rule::WeaponCalculatorBase* calculator = nullptr;
    factory.getPatternInstance(calculator, "WeaponCalculatorBase");
    m_pCalculator.reset(calculator);
    m_pCalculator->m_pPrototype = this;
  }
  if (!m_pUpdater) {
    rule::WeaponUpdaterBase* updater = nullptr;
    factory.getPatternInstance(updater, "WeaponUpdaterBase");
    m_pUpdater.reset(updater);
    m_pUpdater->m_pPrototype = this;
  }
}

kv::kvDMNode* GetWeaponNode(const kv::kvString& name) {
  PrototypeCreationLock lock;
  kv::kvDMNode* root = WeaponsRoot().Get();
  if (root == nullptr) {
    kv::kvLog::Error(u"GetWeaponNode: Invalid app preferences");
    return nullptr;
  }
  return FindPrototypeEntry(root, u"//weapon[@name='%s']", name);
}

std::unique_ptr<UnitWeaponInfo> CreateWeaponPrototypeFromDataManager(const kv::kvString& name) {
  std::lock_guard<std::recursive_mutex> lock(PrototypeStoreLock());
  kv::kvDMNode* entry = GetWeaponNode(name);
  if (entry == nullptr) {
    kv::kvLog::Error(u"Unknown Weapon prototype - %s", name.c_str());
    return nullptr;
  }
  auto weapon = std::make_unique<UnitWeaponInfo>();
  kv::kvDataManager::FillObject(entry, u"WeaponPrototype", weapon.get());
  // Has to follow FillObject, because prototypeID is one of the listed fields and the data could
  // set it. The index counts only once the store has assigned it.
  weapon->prototypeID = -1;
  const kv::kvString* entryName = entry->GetAttribute(u"name");
  // The attribute, not the filled field, decides the name, and m_baseName starts out equal to it;
  // the two part only when a copy is renamed later.
  weapon->name = entryName != nullptr ? *entryName : kv::kvString();
  weapon->m_baseName = weapon->name;
  weapon->BindRules();
  entry->AddChild(new kv::kvDMNode(u"name"))->setValue(Variant::fromWString(weapon->name));
  return weapon;
}

}  // namespace logic
