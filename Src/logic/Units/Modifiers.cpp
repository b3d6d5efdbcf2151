#include "logic/Units/Modifiers.h"

#include <vector>

namespace logic {

namespace {

std::vector<std::unique_ptr<Modifier>>& Registry() {
  static std::vector<std::unique_ptr<Modifier>> modifiers;
  return modifiers;
}

}  // namespace

int32_t RegisterModifier(std::unique_ptr<Modifier> modifier) {
  auto& modifiers = Registry();
  modifiers.push_back(std::move(modifier));
  return static_cast<int32_t>(modifiers.size()) - 1;
}

void ClearModifiers() { Registry().clear(); }

int32_t GetModifierIndexByName(const kv::kvString& name) {
  const auto& modifiers = Registry();
  for (size_t i = 0; i < modifiers.size(); ++i)
    if (modifiers[i]->m_name == name) return static_cast<int32_t>(i);
  return -1;
}

bool ApplyModifierByIndex(int32_t index, CombatState& state, int32_t targetID, int32_t targetKind, int32_t parameter) {
  auto& modifiers = Registry();
  if (index < 0 || static_cast<size_t>(index) >= modifiers.size()) return false;
  modifiers[static_cast<size_t>(index)]->Apply(state, targetID, targetKind, parameter);
  return true;
}

}  // namespace logic
