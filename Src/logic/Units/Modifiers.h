#pragma once
// The modifier registry: named changes to prototypes and battle objects (armour, health, ranges,
// prices) that upgrades and scenarios apply. A modifier is known by its index in the registry; the
// records a modifier keeps per target live in the combat state's modifier data.
// Only the registry and the apply call are here yet; the modifiers' kinds and their data readers
// come with the prototype store.
// Rules: logic thread only; the registry lives until exit.
#include <cstdint>
#include <memory>

#include "zorez/Text/kvString.h"

namespace logic {

class CombatState;

// What a modifier applies to in ApplyModifierByIndex.
enum ModifierTargetKind : int32_t {
  kModifierTargetUnit = 0,
  kModifierTargetCompany = 1,
  kModifierTargetCompanyPrototype = 3,
  kModifierTargetTracker = 4,
};

class Modifier {
 public:
  virtual ~Modifier() = default;
  // Applies the modifier to the target (id of the kind given); parameter comes from the caller.
  virtual void Apply(CombatState& state, int32_t targetID, int32_t targetKind, int32_t parameter) = 0;
  kv::kvString m_name;
};

// Adds a modifier to the registry; its index.
int32_t RegisterModifier(std::unique_ptr<Modifier> modifier);
// Empties the registry (a new set of prototype data, and tests).
void ClearModifiers();
// The index of the first modifier of that name; -1 when none.
int32_t GetModifierIndexByName(const kv::kvString& name);
// Applies the modifier of that index; false (nothing done) for an index of -1 or beyond the
// registry.
bool ApplyModifierByIndex(int32_t index, CombatState& state, int32_t targetID, int32_t targetKind, int32_t parameter);

}  // namespace logic
