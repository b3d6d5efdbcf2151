#pragma once
// The modifier registry: named, data-driven changes to the prototypes that units and companies are
// built from (more hit points, thicker armour, longer ranges, other visible states, another mix of
// units in a company, a cheaper reinforcement). Each item of "/root/preferences/modifiers" (its
// "type" the class, its "name" the name callers ask for) becomes one modifier object, numbered in
// registration order; callers apply, revert and query them by index or by name.
//
// A modifier never edits a prototype in place: it points its target at a copy in the prototype
// store named after the source, ">" and the modifier's name (Rifleman>Veteran, then
// Rifleman>Veteran>Winter), made once per source. What a unit had before a unit-prototype modifier
// is remembered in the combat state's modifier data under (index << 16) | (unit id & 0xFFFF).
//
// Rules: the registry is process-wide; apply, revert, query, clear and archive run on the logic
// thread (or a save or load while it waits) and take no lock. Registration holds the registry
// lock and, inside it, the data manager's lock. The scenario tracker holds the registry lock
// around an apply to a company prototype and the read of the last modified company prototype id.
#include <cstdint>
#include <memory>
#include <vector>

#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvString.h"

namespace kv {
class Archive;
class kvDMNode;
}  // namespace kv

namespace logic {
class CombatState;
}  // namespace logic

namespace logic::modifier {

// What a target id names.
enum ModifierTarget : int32_t {
  MT_UNIT = 0,               // a unit id
  MT_COMPANY = 1,            // a company id
  MT_FORTIFICATION = 2,      // -1: the fortification manager's set-up call
  MT_PRICE = 3,              // a company prototype id whose reinforcement price changes
  MT_COMPANY_PROTOTYPE = 4,  // a company prototype id; the copy's id becomes the last modified one
};

class ModifierBase : public kv::UsingClassFactory<ModifierBase> {
 public:
  static constexpr const char* kTypeName = "class logic::modifier::ModifierBase";

  virtual ~ModifierBase() = default;
  // Reads the settings below the item node; name is the registry name. False: unusable.
  virtual bool Load(kv::kvDMNode* node, const kv::kvString& name);
  // Applies the modifier to the target; keepHitPoints (0 or 1) tells a unit whose prototype
  // changes to keep its hit points.
  virtual void Apply(CombatState& state, int32_t targetId, int32_t target, int32_t keepHitPoints) = 0;
  virtual void Revert(CombatState& state, int32_t targetId, int32_t target);
  virtual bool IsApplied(CombatState& state, int32_t targetId, int32_t target);
  // Archives the modifier's own state. Loading may need further passes (firstPass false) until
  // every modifier answers true: a copy of a copy needs the copy it comes from.
  virtual bool Serialize(kv::Archive& ar, bool firstPass);
  // Forgets the names of the prototypes it made copies of.
  virtual void ClearAppliedPrototypes() {}

  // Reverts, then erases the target's record from the state's modifier data.
  void RevertAndForget(CombatState& state, int32_t targetId, int32_t target);
  // The archive's cross-reference entry of the modifier; its state travels in Serialize(ar, pass).
  void Serialize(kv::Archive&) {}

  int32_t m_index = -1;  // position in the registry; set once when registered
};

// Registration from "/root/preferences/modifiers". False when the node is missing or an item's
// class is unknown or its Load fails (the items before it stay registered).
bool RegisterAllModifiers();
// Registers the one item whose "name" is the name (null allowed: refused), even when that name is
// registered already; the name then leads to the new modifier.
bool RegisterModifierByName(const char16_t* name);
// Appends a modifier created elsewhere under the name; its index.
int32_t AddModifier(std::unique_ptr<ModifierBase> modifier, const kv::kvString& name);
// Deletes every modifier; empties the list and the name index.
void ClearModifierRegistry();
// Clear, then RegisterAllModifiers.
bool ResetModifierRegistry();
// The number of registered modifiers.
int32_t GetModifierCount();

// -1 for a null, empty or unregistered name.
int32_t GetModifierIndexByName(const char16_t* name);
inline int32_t GetModifierIndexByName(const kv::kvString& name) { return GetModifierIndexByName(name.c_str()); }
// The modifier registered under the name or at the index; null when none.
ModifierBase* FindModifierByName(const char16_t* name);
ModifierBase* GetModifierByIndex(int32_t index);

// False (nothing called) for an index outside 0..count-1.
bool ApplyModifierByIndex(int32_t index, CombatState& state, int32_t targetId, int32_t target, int32_t keepHitPoints);
bool RevertModifierByIndex(int32_t index, CombatState& state, int32_t targetId, int32_t target);
bool IsModifierAppliedByIndex(int32_t index, CombatState& state, int32_t targetId, int32_t target);
// False for a null or unregistered name; the revert and query also for the empty name.
bool ApplyModifierByName(const char16_t* name, CombatState& state, int32_t targetId, int32_t target,
                         int32_t keepHitPoints);
bool RevertModifierByName(const char16_t* name, CombatState& state, int32_t targetId, int32_t target);
bool IsModifierAppliedByName(const char16_t* name, CombatState& state, int32_t targetId, int32_t target);

// Erases every record the state keeps for the unit (its id's low 16 bits), whatever modifier made
// it: a removed unit's record would otherwise answer for the unit 65536 ids later.
void ForgetUnitModifierRecords(CombatState& state, int32_t unitId);

// Archives every modifier (the game archives it as "logic::modifier::ModifierManager()"). Loading
// repeats the further passes while one makes a new copy; sources still missing are logged.
void SerializeModifierRegistry(kv::Archive& ar);

void LockModifierRegistry();
void UnlockModifierRegistry();
int32_t GetLastModifiedCompanyPrototypeId();
void SetLastModifiedCompanyPrototypeId(int32_t id);

// For the modifiers' loading passes: a modified copy was made; a source prototype is missing.
void NoteCopyMade();
void NoteMissingSource(const kv::kvString& name);

}  // namespace logic::modifier
