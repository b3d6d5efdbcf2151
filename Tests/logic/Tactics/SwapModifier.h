#pragma once
// A unit modifier for the tactics tests: applying it gives the unit another prototype, reverting
// gives the original back; every call is logged. Registered under a name for the life of the
// object (the registry is cleared on both ends).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/Unit.h"

namespace tactics_test {

class SwapModifier : public logic::modifier::ModifierBase {
 public:
  explicit SwapModifier(const logic::UnitPrototype* modified) : m_modified(modified) {}
  void Apply(logic::CombatState& state, int32_t unitID, int32_t kind, int32_t keep) override {
    log.push_back("apply " + std::to_string(unitID) + " " + std::to_string(kind) + " " + std::to_string(keep));
    logic::Unit* unit = state.GetUnit(unitID);
    if (unit == nullptr || unit->m_pPrototype == m_modified) return;
    m_original[unitID] = unit->m_pPrototype;
    unit->m_pPrototype = m_modified;
  }
  void Revert(logic::CombatState& state, int32_t unitID, int32_t kind) override {
    log.push_back("revert " + std::to_string(unitID) + " " + std::to_string(kind));
    logic::Unit* unit = state.GetUnit(unitID);
    auto it = m_original.find(unitID);
    if (unit == nullptr || it == m_original.end()) return;
    unit->m_pPrototype = it->second;
    m_original.erase(it);
  }
  bool IsApplied(logic::CombatState&, int32_t unitID, int32_t) override { return m_original.count(unitID) != 0; }

  std::vector<std::string> log;

 private:
  const logic::UnitPrototype* m_modified;
  std::map<int32_t, const logic::UnitPrototype*> m_original;
};

// Registers a SwapModifier under the name while it lives.
class ScopedSwapModifier {
 public:
  ScopedSwapModifier(const char16_t* name, const logic::UnitPrototype* modified) {
    logic::modifier::ClearModifierRegistry();
    auto owned = std::make_unique<SwapModifier>(modified);
    modifier = owned.get();
    index = logic::modifier::AddModifier(std::move(owned), name);
  }
  ~ScopedSwapModifier() { logic::modifier::ClearModifierRegistry(); }
  ScopedSwapModifier(const ScopedSwapModifier&) = delete;
  ScopedSwapModifier& operator=(const ScopedSwapModifier&) = delete;

  SwapModifier* modifier = nullptr;
  int32_t index = -1;
};

}  // namespace tactics_test
