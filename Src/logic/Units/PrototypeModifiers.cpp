// The unit and weapon prototype modifiers, and the settings readers all modifier classes share.
#include "logic/Units/PrototypeModifiers.h"

#include <typeinfo>

#include "logic/Combat/CombatState.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Units/ModifierCopies.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Log/kvLog.h"

namespace logic::modifier {

// ----- shared readers -----------------------------------------------------------------------------

kv::kvString ReadText(kv::kvDMNode* node, std::u16string_view path) {
  // An absent path and an empty text both come back as an empty string, so callers need only test
  // empty().
  return node->GetValueByPath(path, Variant::fromWString(kv::kvString())).toWString();
}

// Parses the factor from its text form. Passing report as false silences the error but still gives
// 0, for callers that do not use the factor.
float ReadFactor(kv::kvDMNode* node, const kv::kvString& modifierName, bool report) {
  const kv::kvString text = ReadText(node, u"value");
  if (text.empty()) {
    if (report) kv::kvLog::Error(u"Modifier [%s] has no \"value\": its factor is 0.", modifierName.c_str());
    return 0.0f;
  }
  return Variant::fromWString(text).toFloat();
}

// Splits at spaces and commas, and runs of separators yield no empty pieces: "a, b,,c" gives "a",
// "b", "c", and an empty text gives an empty list.
std::vector<kv::kvString> SplitList(const kv::kvString& text) {
  std::vector<kv::kvString> pieces;
  kv::kvString piece;
  for (char16_t c : text) {
    if (c == u' ' || c == u',') {
      if (!piece.empty()) pieces.push_back(std::move(piece));
      // Brings the string back to a known empty state after the move above, and does nothing for
      // repeated separators.
      piece.clear();
    } else {
      piece.push_back(c);
    }
  }
  // The last piece has no separator after it, so it is stored here.
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

// Linear search instead of a set, because the order of first use must be kept for the archive.
void AppendOnce(std::vector<kv::kvString>& names, const kv::kvString& name) {
  for (const kv::kvString& known : names)
    if (known == name) return;
  names.push_back(name);
}

namespace {

// Drops the fraction toward zero: 125 with factor 0.5 is 62.5 and becomes 62. The product is
// computed in float, so values above 16777216 may lose their lowest digits.
int32_t Truncated(int32_t value, float factor) { return static_cast<int32_t>(static_cast<float>(value) * factor); }

const UnitPrototype* UnitByName(const kv::kvString& name) { return GetUnitPrototype(name, true); }
const UnitWeaponInfo* WeaponByName(const kv::kvString& name) { return GetWeaponPrototype(name); }

}  // namespace

// ----- UnitPrototypeModifier ----------------------------------------------------------------------

bool UnitPrototypeModifier::Load(kv::kvDMNode*, const kv::kvString& name) {
  m_name = name;
  return true;
}

// Does nothing for other target kinds or an unknown unit. The source is whatever prototype the
// unit has now, possibly a copy from an earlier modifier, so the effects of several modifiers add
// up.
void UnitPrototypeModifier::Apply(CombatState& state, int32_t targetId, int32_t target, int32_t keepHitPoints) {
  if (target != MT_UNIT) return;
  Unit* unit = state.GetUnit(targetId);
  if (unit == nullptr) return;
  const UnitPrototype* source = unit->getPrototype();
  CloneStatus status;
  const UnitPrototype* copy =
      FindOrMakeCopy(source, m_name, status, [this](UnitPrototype& fresh) { ModifyUnitPrototype(fresh); });
  if (status == CloneStatus::kNoSource) return;
  AppendOnce(m_prototypeNames, source->name);
  // Stores the source pointer read before the switch below; afterwards getPrototype would give the
  // copy. Revert casts the untyped record back to UnitPrototype, so nothing else may be stored in
  // this slot.
  state.SetModifierData(m_index, targetId, const_cast<UnitPrototype*>(source));
  unit->assignPrototype(copy, keepHitPoints != 0);
}

void UnitPrototypeModifier::Revert(CombatState& state, int32_t targetId, int32_t target) {
  if (target != MT_UNIT) return;
  const auto* previous = static_cast<const UnitPrototype*>(state.GetModifierData(m_index, targetId));
  Unit* unit = state.GetUnit(targetId);
  if (previous != nullptr && unit != nullptr) unit->assignPrototype(previous, true);
}

bool UnitPrototypeModifier::IsApplied(CombatState& state, int32_t targetId, int32_t target) {
  return target == MT_UNIT && state.GetModifierData(m_index, targetId) != nullptr;
}

// The name list passes through the archive in the first pass only. Loading then rebuilds the
// copies from the names held, in a later pass too, and the result tells whether that succeeded.
bool UnitPrototypeModifier::Serialize(kv::Archive& ar, bool firstPass) {
  if (firstPass && !ar.Failed()) kv::Detail::SerializeItem(ar, m_prototypeNames);
  if (ar.IsSaving()) return true;
  return RemakeCopies<UnitPrototype>(m_prototypeNames, m_name, UnitByName,
                                     [this](UnitPrototype& fresh) { ModifyUnitPrototype(fresh); });
}

// ----- the factor classes -------------------------------------------------------------------------

bool FactorUnitModifier::Load(kv::kvDMNode* node, const kv::kvString& name) {
  // With a missing value the factor is 0, so the fields a derived class scales become 0 in its
  // copies.
  m_value = ReadFactor(node, name);
  return UnitPrototypeModifier::Load(node, name);
}

void HealthModifier::ModifyUnitPrototype(UnitPrototype& copy) { copy.max_HP = Truncated(copy.max_HP, m_value); }

void ArmorModifier::ModifyUnitPrototype(UnitPrototype& copy) {
  for (UnitStateInfo& state : copy.m_states) {
    state.armor_front *= m_value;
    state.armor_rear *= m_value;
    state.armor_side *= m_value;
  }
}

void AngularVelocityModifier::ModifyUnitPrototype(UnitPrototype& copy) {
  for (UnitStateInfo& state : copy.m_states) state.angular_velocity *= m_value;
}

// ----- StateUnhider and FortModifier --------------------------------------------------------------

bool StateUnhider::Load(kv::kvDMNode* node, const kv::kvString& name) {
  const kv::kvString text = ReadText(node, u"value");
  if (text.empty()) return false;
  m_stateNames = SplitList(text);
  return UnitPrototypeModifier::Load(node, name);
}

// Overwrites the flag of every state, whatever the source had: with states a, b, c and the list
// "b", the flags become 1, 0, 1.
void StateUnhider::ModifyUnitPrototype(UnitPrototype& copy) {
  for (UnitStateInfo& state : copy.m_states) {
    bool listed = false;
    for (const kv::kvString& name : m_stateNames) listed = listed || name == state.name;
    state.hidden = listed ? 0 : 1;
  }
}

void StateUnhider::Apply(CombatState& state, int32_t targetId, int32_t target, int32_t keepHitPoints) {
  UnitPrototypeModifier::Apply(state, targetId, target, keepHitPoints);
  if (target != MT_UNIT) return;
  Unit* unit = state.GetUnit(targetId);
  if (unit == nullptr) return;
  // Read again after the base call, because the unit may now have the copy with its new hidden
  // flags.
  const UnitPrototype& prototype = *unit->getPrototype();
  if (prototype.getState(unit->m_StateID).hidden == 0) return;
  // The prototype's order decides, not the order in the list: with states a, b and the value "b
  // a", the unit goes to a, index 0.
  for (size_t i = 0; i < prototype.m_states.size(); ++i) {
    for (const kv::kvString& name : m_stateNames) {
      if (name != prototype.m_states[i].name) continue;
      unit->changeState(static_cast<int32_t>(i));
      return;
    }
  }
  // Reached when no state of the prototype is listed; the unit then stays in its hidden state.
  kv::kvLog::Error(u"No valid state after applying modifier.");
}

bool FortModifier::Load(kv::kvDMNode* node, const kv::kvString& name) {
  if (!StateUnhider::Load(node, name)) return false;
  kv::kvDMNodeCollection units;
  node->FindNodes(u"items/unit", units);
  for (kv::kvDMNode* unit : units) {
    const kv::kvString* prototype = unit->GetAttribute(u"prototype");
    // The lookup is asked for a dummy, so it never returns null and prototypeID can be read at
    // once; an unknown name adds the dummy's id.
    m_prototypeIds.push_back(GetUnitPrototype(prototype != nullptr ? *prototype : kv::kvString(), true)->prototypeID);
  }
  return true;
}

// One modifier serves both target kinds: a fortification gets the list of ids and the base call
// then does nothing, while a unit skips the first step and gets its prototype copy.
void FortModifier::Apply(CombatState& state, int32_t targetId, int32_t target, int32_t keepHitPoints) {
  if (target == MT_FORTIFICATION && state.m_poFortificationManager)
    state.m_poFortificationManager->setModifierPrototypes(m_index, m_prototypeIds);
  StateUnhider::Apply(state, targetId, target, keepHitPoints);
}

// ----- weapon modifiers ---------------------------------------------------------------------------

bool WeaponPrototypeModifier::Load(kv::kvDMNode* node, const kv::kvString& name) {
  for (kv::kvString& state : SplitList(ReadText(node, u"items/states"))) m_states.insert(std::move(state));
  for (const kv::kvString& id : SplitList(ReadText(node, u"items/weaponID")))
    m_weaponIds.insert(Variant::fromWString(id).toInt());
  // The plain class only copies weapons: its factor is never used.
  m_value = ReadFactor(node, name, typeid(*this) != typeid(WeaponPrototypeModifier));
  return UnitPrototypeModifier::Load(node, name);
}

// Runs on the unit copy just made and swaps the weapons inside it. Empty filters let everything
// through; when both are filled, a mount must match its state name and its weapon id.
void WeaponPrototypeModifier::ModifyUnitPrototype(UnitPrototype& copy) {
  for (UnitStateInfo& state : copy.m_states) {
    if (!m_states.empty() && m_states.count(state.name) == 0) continue;
    for (WeaponSetInfo& mount : state.m_weapons) {
      if (!m_weaponIds.empty() && m_weaponIds.count(mount.weaponID) == 0) continue;
      const UnitWeaponInfo* source = mount.m_pWeapon;
      CloneStatus status;
      const UnitWeaponInfo* weapon =
          FindOrMakeCopy(source, m_name, status, [this](UnitWeaponInfo& fresh) { ModifyWeaponPrototype(fresh); });
      if (status == CloneStatus::kNoSource) return;
      // Records the source's name, not the copy's, since Serialize rebuilds the copy from its
      // source.
      AppendOnce(m_weaponNames, source->name);
      // Pointer and name change together, so that the mount's prototype text names the weapon it
      // points at.
      mount.m_pWeapon = weapon;
      mount.prototype = weapon->name;
    }
  }
}

// The base call comes first, which fixes the archive order: unit names, then weapon names. Saving
// and loading must keep it.
bool WeaponPrototypeModifier::Serialize(kv::Archive& ar, bool firstPass) {
  bool complete = UnitPrototypeModifier::Serialize(ar, firstPass);
  if (firstPass && !ar.Failed()) kv::Detail::SerializeItem(ar, m_weaponNames);
  if (ar.IsSaving()) return true;
  // The earlier result stands on the right of &&, so the weapon copies are remade even when the
  // unit copies were incomplete.
  complete = RemakeCopies<UnitWeaponInfo>(m_weaponNames, m_name, WeaponByName,
                                          [this](UnitWeaponInfo& fresh) { ModifyWeaponPrototype(fresh); }) &&
             complete;
  return complete;
}

void MaxRangeModifier::ModifyWeaponPrototype(UnitWeaponInfo& copy) { copy.max_range *= m_value; }
void DeviationModifier::ModifyWeaponPrototype(UnitWeaponInfo& copy) { copy.deviation *= m_value; }
void MaxDelayModifier::ModifyWeaponPrototype(UnitWeaponInfo& copy) {
  copy.max_delay_time = Truncated(copy.max_delay_time, m_value);
}
void InvShellSpeedModifier::ModifyWeaponPrototype(UnitWeaponInfo& copy) {
  copy.inv_shell_speed = Truncated(copy.inv_shell_speed, m_value);
}
void AngularVelocityWeaponModifier::ModifyWeaponPrototype(UnitWeaponInfo& copy) { copy.angular_velocity *= m_value; }
// Truncation can bring small radii down to nothing: 3 with factor 0.3 is 0.9 and becomes 0.
void SplashRadiusModifier::ModifyWeaponPrototype(UnitWeaponInfo& copy) {
  copy.splash_radius = Truncated(copy.splash_radius, m_value);
}

}  // namespace logic::modifier
