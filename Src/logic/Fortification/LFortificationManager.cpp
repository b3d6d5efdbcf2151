#include "logic/Fortification/LFortificationManager.h"

#include <utility>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/LogicClassRegistrations.h"

namespace logic {

void LFortificationManager::Start() {
  (void)LogicClassesRegistered();
  static const int32_t kCompanyRemove = RegisterLogicMessageName(u"CS::Company::Remove");
  static const int32_t kUnitRemove = RegisterLogicMessageName(u"CS::Unit::Remove");
  Subscribe(kCompanyRemove, GetSubscriberIndex());
  Subscribe(kUnitRemove, GetSubscriberIndex());
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  auto repeater = std::make_unique<eval::Repeater<LFortificationManager>>(this);
  repeater->Init(-1, 0, -1);
  state->m_evaluationQueue->Add(std::move(repeater));
}

LFortification* LFortificationManager::getCompanyFortification(int32_t companyID) {
  for (auto& [id, fortification] : m_fortifications)
    if (fortification->m_occupants.count(companyID)) return fortification.get();
  return nullptr;
}

int32_t LFortificationManager::AddFortification(std::unique_ptr<LFortification> fortification) {
  const int32_t id = m_fortifications.empty() ? 0 : m_fortifications.rbegin()->first + 1;
  m_fortifications.emplace(id, std::move(fortification));
  return id;
}

void LFortificationManager::SetModifierPrototypes(int32_t modifierIndex, const std::vector<int32_t>& prototypeIds) {
  m_modifierPrototypes.emplace(modifierIndex, prototypeIds);
}

void LFortificationManager::SetGroupModifierPrototypes(int32_t groupIndex, const std::vector<int32_t>& memberIndexes) {
  if (m_modifierPrototypes.count(groupIndex) != 0) return;
  std::vector<int32_t> joined;
  for (int32_t member : memberIndexes)
    if (const std::vector<int32_t>* list = GetModifierPrototypes(member)) joined.insert(joined.end(), list->begin(), list->end());
  m_modifierPrototypes.emplace(groupIndex, std::move(joined));
}

const std::vector<int32_t>* LFortificationManager::GetModifierPrototypes(int32_t modifierIndex) const {
  const auto it = m_modifierPrototypes.find(modifierIndex);
  return it != m_modifierPrototypes.end() ? &it->second : nullptr;
}

}  // namespace logic
