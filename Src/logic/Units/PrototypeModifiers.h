#pragma once
// The modifier classes, registered with the modifier factory under their bare class names (the
// "type" of a preferences item), each at class version 1.
//
// Unit-prototype modifiers act on units (MT_UNIT) and are revertible: the unit gets the copy of its
// current prototype named source ">" name, and the combat state remembers the prototype it had.
// Weapon modifiers copy the unit prototype and, inside it, the chosen weapons. Company modifiers
// copy company prototypes (of a company, or of a reinforcement offer); the price modifier scales a
// reinforcement price once per company prototype data name; MixedCompany hands out unit
// prototypes in a company; GroupModifier applies its members in order and reverts them backwards.
// Every class that makes copies remembers the names of its sources, archived, so that a loaded
// game makes the same copies again.
// Rules: as the registry's (logic/Units/Modifiers.h).
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "logic/Units/Modifiers.h"
#include "zorez/Text/kvString.h"

namespace logic {
class CompanyPrototype;
class UnitPrototype;
class UnitWeaponInfo;
}  // namespace logic

namespace logic::modifier {

// ----- unit and weapon prototype modifiers --------------------------------------------------------

class UnitPrototypeModifier : public ModifierBase {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::UnitPrototypeModifier";
  bool Load(kv::kvDMNode* node, const kv::kvString& name) override;
  // Gives the unit the copy of its current prototype and records the prototype it had.
  void Apply(CombatState& state, int32_t targetId, int32_t target, int32_t keepHitPoints) override;
  // Gives the unit the recorded prototype back, hit points kept; the record stays.
  void Revert(CombatState& state, int32_t targetId, int32_t target) override;
  bool IsApplied(CombatState& state, int32_t targetId, int32_t target) override;
  using ModifierBase::Serialize;
  bool Serialize(kv::Archive& ar, bool firstPass) override;
  void ClearAppliedPrototypes() override { m_prototypeNames.clear(); }
  // Changes a copy just made; nothing here (a plain copy under the new name).
  virtual void ModifyUnitPrototype(UnitPrototype&) {}

  kv::kvString m_name;                        // the registry name, the suffix of every copy
  std::vector<kv::kvString> m_prototypeNames;  // sources copied, in order of first use
};

// A factor from "value"; a missing value logs one error record and leaves the factor 0.
class FactorUnitModifier : public UnitPrototypeModifier {
 public:
  bool Load(kv::kvDMNode* node, const kv::kvString& name) override;
  float m_value = 1.0f;
};

class HealthModifier : public FactorUnitModifier {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::HealthModifier";
  void ModifyUnitPrototype(UnitPrototype& copy) override;  // max_HP, truncated
};

class ArmorModifier : public FactorUnitModifier {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::ArmorModifier";
  void ModifyUnitPrototype(UnitPrototype& copy) override;  // the three armours of every state
};

class AngularVelocityModifier : public FactorUnitModifier {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::AngularVelocityModifier";
  void ModifyUnitPrototype(UnitPrototype& copy) override;  // every state's turning speed
};

// Hides every state not listed in "value"; a unit left in a hidden state switches to the first
// listed state of its prototype.
class StateUnhider : public UnitPrototypeModifier {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::StateUnhider";
  bool Load(kv::kvDMNode* node, const kv::kvString& name) override;  // false without "value"
  void Apply(CombatState& state, int32_t targetId, int32_t target, int32_t keepHitPoints) override;
  void ModifyUnitPrototype(UnitPrototype& copy) override;

  std::vector<kv::kvString> m_stateNames;
};

// A StateUnhider for firing positions: it tells the fortification manager which unit prototypes
// ("items/unit" "prototype") a position with it accepts.
class FortModifier : public StateUnhider {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::FortModifier";
  bool Load(kv::kvDMNode* node, const kv::kvString& name) override;
  void Apply(CombatState& state, int32_t targetId, int32_t target, int32_t keepHitPoints) override;

  std::vector<int32_t> m_prototypeIds;
};

// Copies the weapons of the chosen states ("items/states"; none: all) and mounts
// ("items/weaponID"; none: all) of a unit prototype copy under source ">" name.
class WeaponPrototypeModifier : public UnitPrototypeModifier {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::WeaponPrototypeModifier";
  bool Load(kv::kvDMNode* node, const kv::kvString& name) override;
  bool Serialize(kv::Archive& ar, bool firstPass) override;
  void ClearAppliedPrototypes() override { m_weaponNames.clear(); }
  void ModifyUnitPrototype(UnitPrototype& copy) override;
  // Changes a weapon copy just made; nothing here.
  virtual void ModifyWeaponPrototype(UnitWeaponInfo&) {}

  float m_value = 1.0f;
  std::set<kv::kvString> m_states;
  std::set<int32_t> m_weaponIds;
  std::vector<kv::kvString> m_weaponNames;  // weapon sources copied, in order of first use
};

class MaxRangeModifier : public WeaponPrototypeModifier {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::MaxRangeModifier";
  void ModifyWeaponPrototype(UnitWeaponInfo& copy) override;
};
class DeviationModifier : public WeaponPrototypeModifier {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::DeviationModifier";
  void ModifyWeaponPrototype(UnitWeaponInfo& copy) override;
};
class MaxDelayModifier : public WeaponPrototypeModifier {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::MaxDelayModifier";
  void ModifyWeaponPrototype(UnitWeaponInfo& copy) override;
};
class InvShellSpeedModifier : public WeaponPrototypeModifier {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::InvShellSpeedModifier";
  void ModifyWeaponPrototype(UnitWeaponInfo& copy) override;
};
class AngularVelocityWeaponModifier : public WeaponPrototypeModifier {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::AngularVelocityWeaponModifier";
  void ModifyWeaponPrototype(UnitWeaponInfo& copy) override;
};
class SplashRadiusModifier : public WeaponPrototypeModifier {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::SplashRadiusModifier";
  void ModifyWeaponPrototype(UnitWeaponInfo& copy) override;
};

// ----- company, price, mixed-company and group modifiers ------------------------------------------

// Copies the company prototype of a company (MT_COMPANY: the company takes the copy) or of an
// offer (MT_COMPANY_PROTOTYPE); either way the copy's id becomes the last modified one.
class CompanyPrototypeModifier : public ModifierBase {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::CompanyPrototypeModifier";
  bool Load(kv::kvDMNode* node, const kv::kvString& name) override;
  void Apply(CombatState& state, int32_t targetId, int32_t target, int32_t keepHitPoints) override;
  using ModifierBase::Serialize;
  bool Serialize(kv::Archive& ar, bool firstPass) override;
  void ClearAppliedPrototypes() override { m_prototypeNames.clear(); }
  // Changes a copy just made; nothing here.
  virtual void ModifyCompanyPrototype(CompanyPrototype&) {}

  kv::kvString m_name;
  float m_value = 0.0f;
  std::vector<kv::kvString> m_prototypeNames;
};

// The four interface ratings: the rating grows by the value; a copy more than 1.0 above the data
// prototype it descends from is reported (the rating stays).
class UICompanyArmorModifier : public CompanyPrototypeModifier {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::UICompanyArmorModifier";
  void ModifyCompanyPrototype(CompanyPrototype& copy) override;
};
class UICompanyFirepowerModifier : public CompanyPrototypeModifier {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::UICompanyFirepowerModifier";
  void ModifyCompanyPrototype(CompanyPrototype& copy) override;
};
class UICompanyMobilityModifier : public CompanyPrototypeModifier {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::UICompanyMobilityModifier";
  void ModifyCompanyPrototype(CompanyPrototype& copy) override;
};
class UICompanyRangeModifier : public CompanyPrototypeModifier {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::UICompanyRangeModifier";
  void ModifyCompanyPrototype(CompanyPrototype& copy) override;
};

// The copy's units are no passengers: its primary unit prototype becomes a copy without the
// carrier bit 0x100 of unit_class.
class RemovePassengerModifier : public CompanyPrototypeModifier {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::RemovePassengerModifier";
  void ModifyCompanyPrototype(CompanyPrototype& copy) override;
};

// MT_PRICE: has the scenario tracker scale the reinforcement price of the company prototype's data
// name by the value, at most once per data name.
class PriceModifier : public ModifierBase {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::PriceModifier";
  bool Load(kv::kvDMNode* node, const kv::kvString& name) override;
  void Apply(CombatState& state, int32_t targetId, int32_t target, int32_t keepHitPoints) override;
  using ModifierBase::Serialize;
  bool Serialize(kv::Archive& ar, bool firstPass) override;

  kv::kvString m_name;
  std::set<kv::kvString> m_reinfNameSet;
  float m_value = 0.0f;
};

// MT_COMPANY: the company's units, in order, take the listed unit prototypes, count by count.
class MixedCompany : public ModifierBase {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::MixedCompany";
  bool Load(kv::kvDMNode* node, const kv::kvString& name) override;
  void Apply(CombatState& state, int32_t targetId, int32_t target, int32_t keepHitPoints) override;

  std::vector<std::pair<const UnitPrototype*, int32_t>> m_units;
};

// Applies its members ("items/modifier" "name") in order; reverts units in the reverse order.
class GroupModifier : public ModifierBase {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::GroupModifier";
  bool Load(kv::kvDMNode* node, const kv::kvString& name) override;
  void Apply(CombatState& state, int32_t targetId, int32_t target, int32_t keepHitPoints) override;
  void Revert(CombatState& state, int32_t targetId, int32_t target) override;
  bool IsApplied(CombatState& state, int32_t targetId, int32_t target) override;

  std::vector<kv::kvString> m_memberNames;

 private:
  kv::kvString m_name;  // the registry name, for the error record of a group inside itself
  bool m_busy = false;  // inside one of its own calls
};

}  // namespace logic::modifier
