#include "logic/Fortification/LFortificationManager.h"

#include <utility>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"

namespace logic {

void LFortificationManager::Start() {
  static const int32_t kCompanyRemove = RegisterLogicMessageName(u"CS::Company::Remove");
  static const int32_t kUnitRemove = RegisterLogicMessageName(u"CS::Unit::Remove");
  SubscribeTo(kCompanyRemove);
  SubscribeTo(kUnitRemove);
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  auto repeater = std::make_unique<eval::Repeater<LFortificationManager>>(this);
  repeater->Init(-1, 0, -1);
  state->m_evaluationQueue->Add(std::move(repeater));
}

namespace {

float SquaredDistance(const Position& from, const common::PointT<float>& to) {
  const float dx = from.x - to.x;
  const float dy = from.y - to.y;
  return dx * dx + dy * dy;
}

}  // namespace

Position LFortificationHouse::getNearestEntrance(const common::PointT<float>& point) const {
  const Position* best = nullptr;
  float bestDistance = 0.0f;
  for (const Position& entrance : m_entrances) {
    const float distance = SquaredDistance(entrance, point);
    if (best == nullptr || distance < bestDistance) {
      best = &entrance;
      bestDistance = distance;
    }
  }
  return best != nullptr ? *best : m_position;
}

LFortification* LFortificationManager::getCompanyFortification(int32_t companyID) {
  for (auto& fortification : m_fortifications)
    if (fortification->m_occupants.count(companyID)) return fortification.get();
  return nullptr;
}

int32_t LFortificationManager::AddFortification(std::unique_ptr<LFortification> fortification) {
  if (!fortification) return -1;
  m_fortifications.push_back(std::move(fortification));
  return static_cast<int32_t>(m_fortifications.size()) - 1;
}

const LFortification& LFortificationManager::getFortification(int32_t number) const {
  static const LFortification kEmpty;  // read only, shared by every manager
  if (number < 0 || static_cast<size_t>(number) >= m_fortifications.size()) return kEmpty;
  return *m_fortifications[static_cast<size_t>(number)];
}

int32_t LFortificationManager::getNumberById(int32_t id) const {
  for (size_t i = 0; i < m_fortifications.size(); ++i)
    if (m_fortifications[i]->m_id == id) return static_cast<int32_t>(i);
  return -1;
}

int32_t LFortificationManager::getNearestNumber(const common::PointT<float>& point) const {
  int32_t best = -1;
  float bestDistance = 0.0f;
  for (size_t i = 0; i < m_fortifications.size(); ++i) {
    const float distance = SquaredDistance(m_fortifications[i]->m_position, point);
    if (best == -1 || distance < bestDistance) {
      best = static_cast<int32_t>(i);
      bestDistance = distance;
    }
  }
  return best;
}

std::vector<int32_t> LFortificationManager::getHouseFirepointCompanies(int32_t number) const {
  const auto* house = dynamic_cast<const LFortificationHouse*>(&getFortification(number));
  return house != nullptr ? house->m_firepointCompanies : std::vector<int32_t>{};
}

void LFortificationManager::RegisterModifierPrototypes(int32_t modifierIndex, const std::vector<int32_t>& prototypeIDs) {
  m_modifierPrototypes.try_emplace(modifierIndex, prototypeIDs);
}

void LFortificationManager::RegisterModifierGroup(int32_t groupIndex, const std::vector<int32_t>& memberIndices) {
  if (m_modifierPrototypes.count(groupIndex) != 0) return;
  std::vector<int32_t> all;
  for (const int32_t member : memberIndices) {
    auto it = m_modifierPrototypes.find(member);
    if (member != -1 && it != m_modifierPrototypes.end()) all.insert(all.end(), it->second.begin(), it->second.end());
  }
  m_modifierPrototypes.emplace(groupIndex, std::move(all));
}

const std::vector<int32_t>* LFortificationManager::getModifierPrototypes(int32_t modifierIndex) const {
  auto it = m_modifierPrototypes.find(modifierIndex);
  return it != m_modifierPrototypes.end() ? &it->second : nullptr;
}

}  // namespace logic
